#include "core/io/companion.h"

#include <openssl/evp.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "core/settings/carpet_settings.h"
#include "core/settings/private_profile.h"
#include "core/util/atomic_file.h"
#include "core/util/text.h"

namespace nilgo {

namespace {

constexpr std::u16string_view kSection = u"Carpet Setting";

// The companion's record of the design bytes it was saved with.
constexpr std::u16string_view kDigestKey = u"DesignSha256";

std::u16string DigestOf(std::span<const uint8_t> bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
    return u"";
  static constexpr char16_t kHex[] = u"0123456789abcdef";
  std::u16string text;
  for (unsigned int i = 0; i < length; ++i) {
    text.push_back(kHex[digest[i] >> 4]);
    text.push_back(kHex[digest[i] & 15]);
  }
  return text;
}

std::u16string RecordedDigest(const std::string& companionPath) {
  return CPrivateProfile(companionPath).GetString(kSection, kDigestKey, u"");
}

std::string FileTitle(const std::string& path) {
  return std::filesystem::path(path).stem().string();
}

// Yarn kinds are 0..4; anything else (an older companion's 12, a damaged digit) is the first
// kind, so the one-digit-per-colour form of ColorMaterials never shifts the later colours.
int32_t YarnKind(int32_t kind) { return kind >= 0 && kind < kYarnKindCount ? kind : 0; }

// "ColorSlots": one character per declared palette entry, "1" for a colour and "0" for an
// empty slot. Many raster types store every palette entry as a plain colour, padded to a
// power of two or to 256, so without it a design reopened from them gains black colours and
// loses its empty slots. Older readers ignore the key.
std::u16string ColorSlots(const DesignImage& image) {
  std::u16string slots;
  for (int i = 0; i < image.GetNumColors(); ++i)
    slots += image.GetPaletteColorValue(i) == kDisabledColor ? u'0' : u'1';
  return slots;
}

// Applies the key when it still fits the raster it was written with: the file declares at
// least as many entries, no knot uses an entry past the key's count, and every slot it calls
// empty is black and knotless in the file. Otherwise the file was changed elsewhere and its
// own palette stands. The card must be counted.
bool ApplyColorSlots(DesignImage& image, std::u16string_view slots) {
  const int count = int(slots.size());
  if (count < 1 || count > image.GetNumColors()) return false;
  for (int i = 0; i < kPaletteSize; ++i) {
    const bool empty = i >= count || slots[i] == u'0';
    if (i < count && slots[i] != u'0' && slots[i] != u'1') return false;
    if (!empty) continue;
    if (image.colorCard[i].knotCount != 0) return false;
    if (i < count && (image.GetPaletteColorValue(i) & 0xFFFFFFu) != 0) return false;
  }
  bool changed = count != image.GetNumColors();
  image.SetNumColors(count);
  for (int i = 0; i < count; ++i) {
    if (slots[i] != u'0' || image.GetPaletteColorValue(i) == kDisabledColor) continue;
    image.SetPaletteColorValue(i, kDisabledColor);
    changed = true;
  }
  return changed;
}

}  // namespace

std::string DefaultLatinName(const std::string& title) {
  std::string out;
  for (char c : title)
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) out.push_back(c);
  if (out.empty()) return std::string(1, 'N');
  if (out.size() > 8) out.resize(8);
  return out;
}

std::string ReadCompanion(CDemoDoc& doc, const std::string& designPath,
                          const std::string& latinDefault) {
  const std::string companion = CompanionPath(designPath);
  ProfileText ini;
  std::string problem;
  // A companion that cannot be read gives the defaults as a missing one does; only one too
  // large to be ours is worth telling.
  if (ini.Load(companion, problem) || problem != ProfileTooLargeText(companion)) problem.clear();
  const std::string title = FileTitle(designPath);
  doc.carpetName = Utf16ToUtf8(ini.GetString(kSection, u"CarpetName", Utf8ToUtf16(title)));
  doc.carpetNameLatin = Utf16ToUtf8(
      ini.GetString(kSection, u"CarpetNameLatin",
                    Utf8ToUtf16(latinDefault.empty() ? DefaultLatinName(title) : latinDefault)));
  DesignImage* image = doc.Background();
  if (!image || !image->IsIndexed()) return problem;
  // The 256 names are written whole, so they are read whole: the settings' length limit
  // would drop every name past the first few thousand letters.
  const std::u16string names = ini.GetWholeString(kSection, u"ColorNames", u"");
  const std::u16string materials = ini.GetWholeString(kSection, u"ColorMaterials", u"");
  if (ApplyColorSlots(*image, ini.GetString(kSection, u"ColorSlots", u""))) doc.RebuildColorCard();
  size_t start = 0;
  int i = 0;
  for (; i < kPaletteSize; ++i) {
    const size_t caret = names.find(u'^', start);
    if (caret == std::u16string::npos) break;
    image->SetColorName(i, std::u16string_view(names).substr(start, caret - start));
    const char16_t digit = size_t(i) < materials.size() ? materials[i] : u'0';
    image->SetColorMaterial(i, YarnKind(digit >= u'0' && digit <= u'9' ? digit - u'0' : 0));
    start = caret + 1;
  }
  if (i > 0) return problem;
  // Older companions keep one key per colour in two sections of their own.
  for (int k = 0; k < kPaletteSize; ++k) {
    const std::u16string key = Utf8ToUtf16(std::to_string(k));
    image->SetColorName(k, ini.GetString(u"Color Names", key, u""));
    image->SetColorMaterial(k, YarnKind(ini.GetInt(u"Color Material", key, 0)));
  }
  return problem;
}

bool BuildCompanion(const CDemoDoc& doc, const std::string& companionPath,
                    std::span<const uint8_t> designBytes, std::vector<uint8_t>& bytes,
                    std::string& error) {
  const DesignImage* image = doc.Background();
  if (!image) {
    error = "no design to save";
    return false;
  }
  // Starting from the current content keeps the sections of the weaving box and the coded-map
  // entry.
  ProfileText ini;
  if (!ini.Load(companionPath, error)) return false;
  ini.WriteInt(kSection, u"CarpetSerialNumber", 0);
  ini.WriteString(kSection, u"CarpetName", Utf8ToUtf16(doc.carpetName));
  ini.WriteString(kSection, u"CarpetNameLatin", Utf8ToUtf16(doc.carpetNameLatin));
  std::u16string names, materials;
  for (int i = 0; i < kPaletteSize; ++i) {
    names += image->ColorName(i);
    names += u'^';
    materials += char16_t(u'0' + YarnKind(image->ColorMaterial(i)));
  }
  ini.WriteString(kSection, u"ColorNames", names);
  ini.WriteString(kSection, u"ColorMaterials", materials);
  if (image->IsIndexed()) ini.WriteString(kSection, u"ColorSlots", ColorSlots(*image));
  ini.WriteString(kSection, kDigestKey, DigestOf(designBytes));
  bytes = ini.Bytes();
  return true;
}

CompanionMatch SettleCompanion(const std::string& designPath) {
  namespace fs = std::filesystem;
  const fs::path design(designPath);
  const std::string name = design.filename().string();
  const std::string companionName = name + ".ini";
  const std::string companion = CompanionPath(designPath);
  std::vector<fs::path> staged, leftovers;
  std::error_code ec;
  const fs::path folder = design.parent_path().empty() ? fs::path(".") : design.parent_path();
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::optional<std::string> target = InterruptedWriteTarget(it->path().filename().string());
    if (!target || (*target != name && *target != companionName)) continue;
    if (!InterruptedWriteIsStale(it->path().string())) continue;
    leftovers.push_back(it->path());
    if (*target == companionName && it->path().filename().string()[0] == '.')
      staged.push_back(it->path());
  }
  CompanionMatch match = CompanionMatch::kUnrecorded;
  const bool hasCompanion = fs::exists(companion, ec);
  std::vector<uint8_t> designBytes;
  std::string error;
  if ((hasCompanion || !staged.empty()) && ReadFileBytes(designPath, designBytes, error)) {
    const std::u16string digest = DigestOf(designBytes);
    const std::u16string recorded = RecordedDigest(companion);
    if (!recorded.empty() && recorded == digest) {
      match = CompanionMatch::kMatches;
    } else {
      for (const fs::path& candidate : staged) {
        if (RecordedDigest(candidate.string()) != digest) continue;
        fs::rename(candidate, companion, ec);
        if (!ec) match = CompanionMatch::kCompleted;
        break;
      }
      if (match != CompanionMatch::kCompleted && !recorded.empty())
        match = CompanionMatch::kMismatch;
    }
  }
  for (const fs::path& leftover : leftovers) fs::remove(leftover, ec);
  // The lock file of a writer that was killed: taken at once when no writer holds it, and
  // removed when let go.
  if (fs::exists(folder / ("." + name + ".lock"), ec)) {
    SaveLock stale;
    stale.Acquire(designPath, error, 0);
  }
  return match;
}

void SweepInterruptedSaves(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<std::string> targets;
  std::error_code ec;
  for (fs::directory_iterator it(fs::path(folder), ec), end; !ec && it != end; it.increment(ec)) {
    if (auto target = InterruptedWriteTarget(it->path().filename().string()))
      targets.push_back(std::move(*target));
  }
  std::sort(targets.begin(), targets.end());
  targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
  constexpr std::string_view kIni = ".ini";
  for (std::string target : targets) {
    // A companion's leftovers are settled together with their design's.
    if (target.size() > kIni.size() && target.ends_with(kIni)) {
      const fs::path design = fs::path(folder) / target.substr(0, target.size() - kIni.size());
      if (fs::is_regular_file(design, ec)) target = design.filename().string();
    }
    SettleCompanion((fs::path(folder) / target).string());
  }
}

}  // namespace nilgo
