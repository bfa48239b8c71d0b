/*
 * Packs a carpet design for the reader device: the plan file, a JPEG of the design and a small
 * information file go into one ZIP. BuildAudioPackage drives the work: it checks the Latin name,
 * builds the three byte buffers, optionally writes copies of them, then has ZipArchive deflate
 * them in memory and writes the result to disk. The carpet identifier computed with the plan names
 * the entries and part of the package, so the plan must be built first. SavePlanCommand writes the
 * plan alone. Outcomes reach the user through Prompt.
 */
#include "core/device/audio_package.h"

#include <zip.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/device/plan_file.h"
#include "core/imaging/codecs/codec_registry.h"
#include "core/imaging/dimensions_dialog.h"
#include "core/settings/private_profile.h"
#include "core/util/atomic_file.h"
#include "core/util/text.h"

namespace nilgo {

namespace {

namespace fs = std::filesystem;

// Going through char8_t makes the path read the bytes as UTF-8; a plain char string would be taken
// in the platform's own encoding and could garble Persian names.
fs::path ToPath(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

// The error_code overload does not throw; a path that cannot be examined counts as absent.
bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(ToPath(path), ec);
}

// "a" and "a/" both give "a/x" for the name "x"; an empty folder gives the bare name, not a path
// from the root.
std::string InFolder(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// Changes only a-z, whatever the locale; other bytes, including those of multi-byte UTF-8
// characters, pass through.
std::string AsciiUpper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return text;
}

// Frees whatever libzip object it holds unless released.
struct ZipHandle {
  zip_t* archive = nullptr;
  // Discarding drops the archive without writing it, which is what each early return of ZipArchive
  // needs.
  ~ZipHandle() {
    if (archive) zip_discard(archive);
  }
};

}  // namespace

std::vector<uint8_t> InformationFile(const std::string& planId, const std::string& carpetName,
                                     const std::string& carpetNameLatin) {
  ProfileText text;
  text.WriteString(kInformationSection, u"UID", Utf8ToUtf16(planId));
  text.WriteString(kInformationSection, u"NAMENATIVE", Utf8ToUtf16(carpetName));
  text.WriteString(kInformationSection, u"NAMELATIN", Utf8ToUtf16(carpetNameLatin));
  return text.Bytes();
}

bool ThumbnailJpeg(const DesignImage& image, std::vector<uint8_t>& out, std::string& error) {
  // The encoder turns each row of knots into true colour through the palette as it goes, the
  // same colours a converted copy would hold, without a second raster three times the size.
  WriteOptions options;
  options.jpegQuality = kThumbnailJpegQuality;
  return EncodeImage(image, kTypeJpeg, options, out, error);
}

// The ranges are spelled out because isalnum depends on the locale. Any byte of a non-ASCII UTF-8
// character fails them, and an empty name passes because all_of holds for no characters.
std::string LatinNameFault(const std::string& carpetNameLatin) {
  const bool fits = std::all_of(carpetNameLatin.begin(), carpetNameLatin.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  });
  if (fits) return {};
  return "the Latin carpet name (CarpetNameLatin, \"" + std::string(kDimensionsNameLatinLabel) + "\") \"" +
         carpetNameLatin +
         "\" may hold only the letters A-Z and the digits 0-9, the characters the reader device "
         "takes in a file name";
}

// The name "Rose" with the identifier text "1a2b3c4d" gives "ROSE1A2B.NKA". Carpets that share a
// Latin name and those four characters get the same file name, which is when the replace question
// appears.
std::string PackageFileName(const std::string& carpetNameLatin, const std::string& idText) {
  return AsciiUpper(carpetNameLatin + idText.substr(0, 4) + ".NKA");
}

// Builds the archive in a growable memory source, closes it so that libzip writes the bytes there,
// then reopens the source and copies them into out. On failure, added lets the caller tell an
// archive that took no entry from one that failed later.
bool ZipArchive(std::span<const ZipEntry> entries, std::vector<uint8_t>& out, size_t& added,
                std::string& error) {
  added = 0;
  zip_error_t zipError;
  zip_error_init(&zipError);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &zipError);
  if (!buffer) {
    // The text belongs to zipError, so it is copied before zip_error_fini releases it.
    error = zip_error_strerror(&zipError);
    zip_error_fini(&zipError);
    return false;
  }
  ZipHandle handle;
  // A successful open hands the buffer to the archive; after a failed one it is still ours, hence
  // the zip_source_free below.
  handle.archive = zip_open_from_source(buffer, ZIP_CREATE | ZIP_TRUNCATE, &zipError);
  if (!handle.archive) {
    error = zip_error_strerror(&zipError);
    zip_error_fini(&zipError);
    zip_source_free(buffer);
    return false;
  }
  zip_error_fini(&zipError);
  // The buffer outlives the archive's close, which is when the bytes are written into it.
  zip_source_keep(buffer);
  struct BufferRelease {
    zip_source_t* source;
    ~BufferRelease() { zip_source_free(source); }
  } release{buffer};
  for (const ZipEntry& entry : entries) {
    // With the last argument 0 libzip neither copies nor frees the bytes. It reads them during
    // zip_close, so the entries' data must stay alive and unchanged until then.
    zip_source_t* source =
        zip_source_buffer(handle.archive, entry.bytes.data(), entry.bytes.size(), 0);
    if (!source) break;
    // Once added, the source belongs to the archive; it is freed here only when adding fails.
    const zip_int64_t index = zip_file_add(handle.archive, entry.name.c_str(), source, 0);
    if (index < 0) {
      zip_source_free(source);
      break;
    }
    // An entry counts only after its compression is set, so a failure on the third entry leaves
    // added at 2.
    if (zip_set_file_compression(handle.archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 8) != 0) break;
    ++added;
  }
  if (added != entries.size()) {
    error = zip_strerror(handle.archive);
    return false;
  }
  // A failed close leaves the archive open, and the handle then discards it.
  if (zip_close(handle.archive) != 0) {
    error = zip_strerror(handle.archive);
    return false;
  }
  // A successful close has already freed the archive; without this the handle would discard it a
  // second time.
  handle.archive = nullptr;
  zip_stat_t stat;
  // The size may be used only when its valid flag is set.
  if (zip_source_stat(buffer, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
      zip_source_open(buffer) != 0) {
    error = "Cannot read the archive back from memory";
    return false;
  }
  out.resize(size_t(stat.size));
  const zip_int64_t read = zip_source_read(buffer, out.data(), stat.size);
  zip_source_close(buffer);
  if (read < 0 || zip_uint64_t(read) != stat.size) {
    error = "Cannot read the archive back from memory";
    return false;
  }
  return true;
}

// Sizes are knots × 100 / knots per metre, cut to whole centimetres: 601 knots at 400 per metre
// give 150. The last figure is the rows in 7 cm, rounded to nearest: 500 per metre give 35.
// Without a valid design all three show 0.
std::string PackageInformationText(const CDemoDoc& doc) {
  const DesignImage* image = doc.Background();
  unsigned widthCm = 0, heightCm = 0;
  long rowsIn7 = 0;
  if (image && image->IsValid()) {
    widthCm = unsigned(image->GetWidth()) * 100u / unsigned(image->GetXDPM());
    heightCm = unsigned(image->GetHeight()) * 100u / unsigned(image->GetYDPM());
    rowsIn7 = std::lround(image->GetYDPM() * 7 / 100.0);
  }
  char line[160];
  std::snprintf(line, sizeof line, "ابعاد: %d * %d سانت در رجشمار %d\n", int(widthCm),
                int(heightCm), int(rowsIn7));
  // The carpet name is joined outside the fixed buffer, so a long one is not cut.
  return "نام فرش به فارسی: " + doc.carpetName + "\n" + line +
         "برای تنظیم مقادیر فوق از منوی تصویر، ابعاد و مشخصات را انتخاب کنید.";
}

// A missing design or a declined replacement returns false with no message; a failed write names
// the path but not the reason.
bool SavePlanCommand(const CDemoDoc& doc, const CarpetSettings& settings, const std::string& path,
                     Prompt& prompt) {
  const DesignImage* image = doc.Background();
  if (!image) return false;
  if (Exists(path) && !prompt.AskYesNo(kReplaceFileQuestion + path)) return false;
  std::string error;
  if (!WritePlanFile(path, *image, Utf8ToUtf16(doc.carpetName), settings.m_strAudioPlanComment,
                     error)) {
    prompt.Message(kPlanFailedMessage + path);
    return false;
  }
  prompt.Message(kPlanSavedMessage + path);
  return true;
}

// Each early return leaves ok false, with idText and packagePath filled in as far as the work got.
PackageOutcome BuildAudioPackage(const CDemoDoc& doc, const CarpetSettings& settings,
                                 const std::string& folder, const std::string& tempFolder,
                                 Prompt& prompt) {
  PackageOutcome outcome;
  const DesignImage* image = doc.Background();
  if (!image || !image->IsIndexed()) return outcome;
  if (const std::string fault = LatinNameFault(doc.carpetNameLatin); !fault.empty()) {
    prompt.Message(fault);
    return outcome;
  }
  const PlanFile plan =
      BuildPlanFile(*image, Utf8ToUtf16(doc.carpetName), settings.m_strAudioPlanComment);
  outcome.idText = CarpetIdText(plan.carpetId);
  const std::string& id = outcome.idText;
  // The copies are optional, but the buffers are built either way because the package is made from
  // them, not from the files.
  const bool keepCopies = !tempFolder.empty();
  const std::string planPath = InFolder(tempFolder, id + ".bmp");
  std::string error;
  if (keepCopies && !WriteFileAtomically(planPath, plan.bytes, error)) {
    prompt.Message(kPlanFailedMessage + planPath);
    return outcome;
  }
  std::vector<uint8_t> thumbnail;
  const std::string thumbnailPath = InFolder(tempFolder, id + "_thumb.jpg");
  // A failed encoding and a failed copy give the same message, so it names the thumbnail path even
  // when no copy was wanted.
  if (!ThumbnailJpeg(*image, thumbnail, error) ||
      (keepCopies && !WriteFileAtomically(thumbnailPath, thumbnail, error))) {
    prompt.Message(kPlanFailedMessage + thumbnailPath);
    return outcome;
  }
  // Written afresh, never merged into an older file of the same name.
  const std::vector<uint8_t> information =
      InformationFile(PlanIdentifier(plan.carpetId), doc.carpetName, doc.carpetNameLatin);
  const std::string informationPath = InFolder(tempFolder, id + "_info.ini");
  if (keepCopies && !WriteFileAtomically(informationPath, information, error)) {
    prompt.Message(kPlanFailedMessage + informationPath);
    return outcome;
  }
  // Set before the question, so the caller learns the intended path even when the user declines.
  // Copies already written to tempFolder stay there.
  outcome.packagePath = InFolder(folder, PackageFileName(doc.carpetNameLatin, id));
  if (Exists(outcome.packagePath) &&
      !prompt.AskYesNo(kReplaceFileQuestion + outcome.packagePath))
    return outcome;
  // The entries only view plan.bytes, thumbnail and information, so these must outlive the
  // ZipArchive call.
  const ZipEntry entries[] = {{id + ".bmp", plan.bytes},
                              {id + "_thumb.jpg", thumbnail},
                              {id + "_info.ini", information}};
  std::vector<uint8_t> archive;
  size_t added = 0;
  if (!ZipArchive(entries, archive, added, error)) {
    // A package short of an entry is of no use to the device, so it never replaces an old one.
    prompt.Message(added == 0 ? std::string(kZipCannotCreateMessage)
                              : kZipEntriesFailedMessage + outcome.packagePath);
    return outcome;
  }
  // The archive is complete in memory by now, so a failure while zipping has not touched an older
  // package.
  if (!WriteFileAtomically(outcome.packagePath, archive, error)) {
    prompt.Message(kZipCannotCreateMessage);
    return outcome;
  }
  prompt.Message(kZipSavedMessage + outcome.packagePath);
  outcome.ok = true;
  return outcome;
}

}  // namespace nilgo
