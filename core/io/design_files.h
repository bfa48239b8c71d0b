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

// What opening needs from its surroundings.
struct OpenContext {
  Prompt* prompt = nullptr;           // messages and the frames questions
  std::string dataFolder;             // for "colorimportdata.ini" (with trailing separator)
  std::function<int()> random;        // 0..32767; the C library's rand() when empty
  // Every frame of a file of several opens as a design without the frames question (a tool
  // that picks one of them afterwards).
  bool allFrames = false;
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
// the palette write the companion file too. Before a type that keeps not even the colours
// (WBMP, PGX) the user is warned and may cancel. Nothing on disk changes unless the whole save succeeds.
// An automatic save writes the same file but never changes the open design and asks nothing.
enum class SaveKind { User, Automatic };
bool SaveDesignFile(CDemoDoc& doc, const std::string& path, const CarpetSettings& settings,
                    Prompt& prompt, SaveKind kind = SaveKind::User);

// Save, save as and save a copy. askName is asked when no path is given or the design's type
// cannot be saved; it returns the chosen file or nothing on cancel.
struct SaveRequest {
  std::string path;  // empty: ask
  bool replace = true;
  std::function<std::optional<std::string>(const std::string& proposed)> askName;
  std::string autoRecoverFolder;
};
bool SaveWithPrompt(CDemoDoc& doc, const SaveRequest& request, const CarpetSettings& settings,
                    Prompt& prompt);

// "rug_autosave12345.bmp" for "/x/rug.bmp": title, "_autosave", the last five digits of a
// random number, and the file's own extension.
std::string MakeAutosaveName(const std::string& path, int randomNumber);

}  // namespace nilgo
