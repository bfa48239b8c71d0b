#pragma once
// Opening and saving designs: the raster file by its extension, the companion file beside it,
// the carpet file and text design imports, images with several frames, and the names of
// automatic saves.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/model/demo_doc.h"
#include "core/settings/carpet_settings.h"
#include "core/util/prompt.h"

namespace nilgo {

inline constexpr char kFramesQuestion[] = "File with %d images. Read all?";
inline constexpr char kPlayAnimationQuestion[] = "Play animation?";
inline constexpr char kErrorOnSave[] = "Error On Save file: ";
inline constexpr char kTrueColorGifWarning[] =
    "The image will be saved as a true color GIF!\nThis is ok for CxImage, but not for many "
    "other programs.\nFor better compatibility, please use DecreaseBpp to 8 bits or less.";
inline constexpr char kColorImportFile[] = "colorimportdata.ini";
inline constexpr char kColoursLostWarning[] =
    "این نوع فایل رنگهای نقشه را نگه نمی‌دارد: گره‌ها در فایل سیاه و سفید یا خاکستری ذخیره "
    "می‌شوند و نام و جنس رنگها همراه آن نوشته نمی‌شود.\nبرای نگه داشتن رنگها فایل را با نوع BMP "
    "ذخیره کنید.\nذخیره ادامه یابد؟";

// Asked before a save whose file cannot keep the colour card of an 8-bit design, with the
// three answers in this order; the colours-lost line is added for the types that keep not even
// the knots' colours.
inline constexpr char kCardNotKeptQuestion[] =
    "این قالب کارت رنگ را نگه نمی‌دارد: فایل فقط تصویر نقشه را نگه می‌دارد و نام، "
    "جنس و جای رنگها در کارت همراه آن نوشته نمی‌شود.";
inline constexpr char kCardNotKeptColoursLine[] =
    "\nرنگ گره‌ها هم در این فایل سیاه و سفید یا خاکستری می‌شود.";
inline constexpr char kCardNotKeptAsk[] =
    "\nنقشه با قالب BMP ذخیره شود، یا فقط تصویر آن در این قالب نوشته شود و نقشه باز همان "
    "بماند که هست؟";
inline constexpr char kSaveAsBmpAnswer[] = "ذخیره با قالب BMP";
inline constexpr char kPictureOnlyAnswer[] = "فقط ذخیره تصویر";
inline constexpr char kCardQuestionCancel[] = "لغو";

// What opening needs from its surroundings.
struct OpenContext {
  Prompt* prompt = nullptr;           // messages and the frames questions
  std::string dataFolder;             // for "colorimportdata.ini" (with trailing separator)
  std::function<int()> random;        // 0..32767; the C library's rand() when empty
};

struct OpenResult {
  bool ok = false;
  // The opened design first, then one untitled design per further frame the user asked for.
  std::vector<std::unique_ptr<CDemoDoc>> docs;
  // Every frame of a GIF whose frames were kept for playing; the design shows the last one.
  std::vector<DesignImage> animationFrames;
  bool playAnimation = false;
  std::string statusText;  // "(WxHxB)" and the first three letters of the type's label
  double seconds = 0;      // load time, for "Time (s): %.3f"
};

// The text-design colouring and the frames questions happen here; failures of the kit are
// shown through the prompt; an unknown extension fails silently.
OpenResult OpenDesignFile(const std::string& path, const OpenContext& context);

// Writes doc (its background design) to path by the path's extension. JPEG, PNG and JPEG 2000
// turn an 8-bit design into true colour first, as those files keep no palette; types that keep
// the palette write the companion file too, and a save that writes none removes a companion
// left beside the file by an earlier save, which would describe colours the file no longer
// has. Before a type that keeps not even the colours (WBMP, PGX) the user is warned and may
// cancel. Nothing on disk changes unless the whole save succeeds.
// An automatic save writes the same file but never changes the open design and asks nothing;
// a picture export writes what a user save writes but leaves the open design as it is (the
// user has been asked already).
enum class SaveKind { User, Automatic, Picture };
bool SaveDesignFile(CDemoDoc& doc, const std::string& path, const CarpetSettings& settings,
                    Prompt& prompt, SaveKind kind = SaveKind::User);

// Save, save as and save a copy. askName is asked when no path is given or the design's type
// cannot be saved, proposing a BMP file; it returns the chosen file or nothing on cancel.
// A file that would drop the colour card of an 8-bit design is asked about first
// (kCardNotKeptQuestion): saved as a BMP instead (askName proposes one), only the picture
// written as an export that leaves the design, its file, its mark and its automatic save as
// they were, or nothing done.
struct SaveRequest {
  std::string path;  // empty: ask
  bool replace = true;
  std::function<std::optional<std::string>(const std::string& proposed)> askName;
  // Told once every question is answered, as the file is written (the wait cursor's moment).
  std::function<void()> writing;
  std::string autoRecoverFolder;
};
bool SaveWithPrompt(CDemoDoc& doc, const SaveRequest& request, const CarpetSettings& settings,
                    Prompt& prompt);

// "rug_autosave12345.bmp" for "/x/rug.bmp": title, "_autosave", the last five digits of a
// random number, and the file's own extension.
std::string MakeAutosaveName(const std::string& path, int randomNumber);

// The file a save of doc proposes: its own file's name as a BMP, for a design without one the
// file it was made for (proposedPath) or, with asTitled, its title as a BMP; "" otherwise.
std::string ProposedSaveName(const CDemoDoc& doc, bool asTitled);

// True when writing doc to a file of type loses its colour card.
bool SaveDropsCard(const CDemoDoc& doc, int type);

}  // namespace nilgo
