#include "io/companion.h"

#include <filesystem>
#include <system_error>

#include "settings/private_profile.h"
#include "util/atomic_file.h"
#include "util/text.h"

namespace nilgo {

namespace {

constexpr std::u16string_view kSection = u"Carpet Setting";

std::string FileTitle(const std::string& path) {
  return std::filesystem::path(path).stem().string();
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

void ReadCompanion(CDemoDoc& doc, const std::string& designPath, const std::string& latinDefault) {
  const CPrivateProfile ini(CompanionPath(designPath));
  const std::string title = FileTitle(designPath);
  doc.carpetName = Utf16ToUtf8(ini.GetString(kSection, u"CarpetName", Utf8ToUtf16(title)));
  doc.carpetNameLatin = Utf16ToUtf8(
      ini.GetString(kSection, u"CarpetNameLatin",
                    Utf8ToUtf16(latinDefault.empty() ? DefaultLatinName(title) : latinDefault)));
  DesignImage* image = doc.Background();
  if (!image || !image->IsIndexed()) return;
  const std::u16string names = ini.GetString(kSection, u"ColorNames", u"");
  const std::u16string materials = ini.GetString(kSection, u"ColorMaterials", u"");
  size_t start = 0;
  int i = 0;
  for (; i < kPaletteSize; ++i) {
    const size_t caret = names.find(u'^', start);
    if (caret == std::u16string::npos) break;
    image->SetColorName(i, std::u16string_view(names).substr(start, caret - start));
    const char16_t digit = size_t(i) < materials.size() ? materials[i] : u'0';
    image->SetColorMaterial(i, digit >= u'0' && digit <= u'9' ? digit - u'0' : 0);
    start = caret + 1;
  }
  if (i > 0) return;
  // Older companions keep one key per colour in two sections of their own.
  for (int k = 0; k < kPaletteSize; ++k) {
    const std::u16string key = Utf8ToUtf16(std::to_string(k));
    image->SetColorName(k, ini.GetString(u"Color Names", key, u""));
    image->SetColorMaterial(k, ini.GetInt(u"Color Material", key, 0));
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
    materials += Utf8ToUtf16(std::to_string(image->ColorMaterial(i)));
  }
  ini.WriteString(kSection, u"ColorNames", names);
  ini.WriteString(kSection, u"ColorMaterials", materials);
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
