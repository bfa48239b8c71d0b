#include "io/companion.h"

#include <filesystem>
#include <system_error>

#include "settings/carpet_settings.h"
#include "settings/private_profile.h"
#include "util/atomic_file.h"
#include "util/text.h"

namespace nilgo {

namespace {

constexpr std::u16string_view kSection = u"Carpet Setting";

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
  if (out.empty()) out = "N";
  if (out.size() > 8) out.resize(8);
  return out;
}

void ReadCompanion(CDemoDoc& doc, const std::string& designPath, const std::string& latinDefault) {
  const CPrivateProfile ini(CompanionPath(designPath));
  const std::string title = FileTitle(designPath);
  doc.carpetName = Utf16ToUtf8(ini.GetString(kSection, u"CarpetName", Utf8ToUtf16(title)));
  doc.carpetNameLatin = Utf16ToUtf8(
      ini.GetString(kSection, u"CarpetNameLatin",
                    Utf8ToUtf16(latinDefault.empty() ? DefaultLatinName(title) : latinDefault)));
  DesignImage* image = doc.Background();
  if (!image || !image->IsIndexed()) return;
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
  if (i > 0) return;
  // Older companions keep one key per colour in two sections of their own.
  for (int k = 0; k < kPaletteSize; ++k) {
    const std::u16string key = Utf8ToUtf16(std::to_string(k));
    image->SetColorName(k, ini.GetString(u"Color Names", key, u""));
    image->SetColorMaterial(k, YarnKind(ini.GetInt(u"Color Material", key, 0)));
  }
}

bool BuildCompanion(const CDemoDoc& doc, const std::string& companionPath,
                    std::vector<uint8_t>& bytes, std::string& error) {
  const DesignImage* image = doc.Background();
  if (!image) return false;
  // The INI primitives work on files, so the new companion is built in a scratch file beside
  // the old one, starting from its current content so the sections of the weaving box and the
  // coded-map entry survive.
  const std::string scratch = companionPath + ".new";
  std::error_code ec;
  std::filesystem::remove(scratch, ec);
  if (std::filesystem::exists(companionPath, ec)) {
    std::vector<uint8_t> old;
    if (ReadFileBytes(companionPath, old, error) && !WriteFileAtomically(scratch, old, error))
      return false;
  }
  CPrivateProfile ini(scratch);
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
  const bool read = ReadFileBytes(scratch, bytes, error);
  std::filesystem::remove(scratch, ec);
  return read;
}

bool WriteCompanion(const CDemoDoc& doc, const std::string& companionPath, std::string& error) {
  std::vector<uint8_t> bytes;
  return BuildCompanion(doc, companionPath, bytes, error) &&
         WriteFileAtomically(companionPath, bytes, error);
}

}  // namespace nilgo
