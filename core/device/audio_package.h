#pragma once
// The audio-plan package for the third-generation reader: a ZIP archive ".NKA" holding the plan
// file, a full-size JPEG thumbnail and a small information file, each named after the carpet
// identifier. The two commands that write plans ("قالمرز نسل سوم" and "ذخیره فایل صوتی همراه")
// run here after their dialogs, with the messages the program shows.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/demo_doc.h"
#include "core/settings/carpet_settings.h"
#include "core/util/prompt.h"

namespace nilgo {

inline constexpr char kReplaceFileQuestion[] =
    "فایلی به همین نام در پوشه وجود دارد آیا مایل به جایگزینی هستید؟\n";
inline constexpr char kPlanSavedMessage[] = ":فایل صوتی جدید در پوشه ساخته شد\n";
inline constexpr char kPlanFailedMessage[] = "فایل صوتی را نمیتواند بسازد در پوشه \n";
inline constexpr char kZipCannotCreateMessage[] = "فایل زیپ را نمیتواند بسازد";
inline constexpr char kZipSavedMessage[] = ":فایل زیپ جدید در پوشه ساخته شد\n";
inline constexpr char kZipEntriesFailedMessage[] = ":خطا در وارد کردن فایلها در زیپ";
inline constexpr char kPlanDialogTitle[] = "ذخیره فایل صوتی برای قالمرز نسل سوم";
inline constexpr char kPackageDialogTitle[] = "ثبت فایل صوتی";
inline constexpr char kPackageFolderBrowserTitle[] =
    "پوشه مورد نظر برای ذخیره فایل صوتی را انتخاب کنید";

inline constexpr char16_t kInformationSection[] = u"carpet information";
// The design image keeps the imaging kit's JPEG quality; only a JPEG save changes it, and such
// a save leaves no indexed design to package.
inline constexpr int kThumbnailJpegQuality = 90;

// The information file: UTF-16 with its mark, section "carpet information", keys UID,
// NAMENATIVE and NAMELATIN in this order.
std::vector<uint8_t> InformationFile(const std::string& planId, const std::string& carpetName,
                                     const std::string& carpetNameLatin);
// The design at one pixel per knot in true colour, as JPEG.
bool ThumbnailJpeg(const DesignImage& image, std::vector<uint8_t>& out, std::string& error);
// What keeps a Latin carpet name out of the device's file names: empty when it holds only the
// letters A-Z (either case, as the name is upper-cased) and the digits 0-9, or nothing at all;
// otherwise a message naming the field. The package is named after it, so a name with "/" or
// ".." would put the package outside its folder, and the device reads no other characters.
std::string LatinNameFault(const std::string& carpetNameLatin);

// carpetNameLatin + the first four characters of the identifier's text + ".NKA", upper case.
std::string PackageFileName(const std::string& carpetNameLatin, const std::string& idText);

struct ZipEntry {
  std::string name;
  std::span<const uint8_t> bytes;
};
// The archive in memory: the entries in the given order, each deflated at level 8, no
// folders. added says how many entries went in before a failure.
bool ZipArchive(std::span<const ZipEntry> entries, std::vector<uint8_t>& out, size_t& added,
                std::string& error);

// The text of the package dialog under the folder field.
std::string PackageInformationText(const CDemoDoc& doc);

// "قالمرز نسل سوم" once its file dialog chose path: the replace question when the file exists,
// then the plan file and the message of success or failure.
bool SavePlanCommand(const CDemoDoc& doc, const CarpetSettings& settings, const std::string& path,
                     Prompt& prompt);

struct PackageOutcome {
  bool ok = false;
  std::string idText;       // the carpet identifier in hexadecimal
  std::string packagePath;  // where the package was (or was to be) written
};
// "ذخیره فایل صوتی همراه" once its dialog chose folder: the plan file, thumbnail and
// information file in tempFolder (not written at all when tempFolder is empty), then the
// package in folder. Folder names end without or with a separator alike. A Latin name that
// LatinNameFault refuses stops it with that message before anything is written.
PackageOutcome BuildAudioPackage(const CDemoDoc& doc, const CarpetSettings& settings,
                                 const std::string& folder, const std::string& tempFolder,
                                 Prompt& prompt);

}  // namespace nilgo
