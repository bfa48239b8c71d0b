#include "core/settings/private_profile.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <optional>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/util/atomic_file.h"
#include "core/util/text.h"

namespace nilgo {
namespace {

namespace fs = std::filesystem;

// A new file starts as this section header closed by one zero unit and no line break. Files
// of the program carry it, and an INI reader that sniffs the first bytes sees UTF-16 at once.
constexpr std::u16string_view kNewFileHeader{u"[StringTable]\0", 14};
constexpr std::u16string_view kLineEnd = u"\r\n";

fs::path ToPath(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

enum class FileState {
  kMissing,     // no such file: reads give defaults, a write creates it
  kUnreadable,  // exists but cannot be read: reads give defaults, writes leave it alone
  kForeign,     // readable but not UTF-16LE with a mark: holds nothing, a write replaces it
  kTooLarge,    // larger than kMaxProfileBytes: reads give defaults, writes leave it alone
  kText,
};

struct ProfileFile {
  FileState state = FileState::kMissing;
  std::u16string text;  // the units after the byte-order mark
};

std::vector<uint8_t> ProfileBytes(std::u16string_view text) {
  std::vector<uint8_t> bytes;
  bytes.reserve(2 + 2 * text.size());
  bytes.push_back(0xFF);
  bytes.push_back(0xFE);
  for (const char16_t unit : text) {
    bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  return bytes;
}

// UTF-16 with either mark; files edited in other programs often come back as UTF-8, with or
// without a mark, and are read as they are (a write turns them into the program's own form).
ProfileFile DecodeProfileBytes(std::string_view bytes) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const bool littleEndian = bytes.size() >= 2 && byte(0) == 0xFF && byte(1) == 0xFE;
  const bool bigEndian = bytes.size() >= 2 && byte(0) == 0xFE && byte(1) == 0xFF;
  if (littleEndian || bigEndian) {
    // A truncated file may end in half a unit; the whole units before it still count.
    ProfileFile result{FileState::kText, std::u16string((bytes.size() - 2) / 2, u'\0')};
    const size_t low = littleEndian ? 2 : 3, high = littleEndian ? 3 : 2;
    for (size_t i = 0; i < result.text.size(); ++i)
      result.text[i] = static_cast<char16_t>(byte(low + 2 * i) | (byte(high + 2 * i) << 8));
    return result;
  }
  std::string_view utf8(bytes);
  if (utf8.starts_with(kUtf8ByteOrderMark)) utf8.remove_prefix(kUtf8ByteOrderMark.size());
  if (!IsValidUtf8(utf8)) return {FileState::kForeign, {}};
  return {FileState::kText, Utf8ToUtf16(utf8)};
}

ProfileFile ReadProfileFile(const std::string& path) {
  if (path.empty()) return {};
  const fs::path file = ToPath(path);
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  if (status.type() == fs::file_type::not_found) return {};
  if (ec || !fs::is_regular_file(status)) return {FileState::kUnreadable, {}};
  const uintmax_t size = fs::file_size(file, ec);
  if (ec) return {FileState::kUnreadable, {}};
  if (size > kMaxProfileBytes) return {FileState::kTooLarge, {}};
  std::ifstream in(file, std::ios::binary);
  if (!in) return {FileState::kUnreadable, {}};
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return {FileState::kUnreadable, {}};
  return DecodeProfileBytes(bytes);
}

// The blanks INI readers strip around names and values; ^Z is an old DOS end-of-file mark.
bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f' || c == 0x1A;
}

std::u16string_view Trim(std::u16string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool SameName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  const auto lower = [](char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
  };
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// One line of the file: its text is [begin, end), its line break runs up to next.
struct Line {
  size_t begin;
  size_t end;
  size_t next;
};

// Lines end at CR LF, LF, CR or a zero unit: files written by other programs use any of these,
// and the header of a new file ends with the zero unit.
std::vector<Line> SplitLines(std::u16string_view text) {
  std::vector<Line> lines;
  size_t begin = 0;
  size_t i = 0;
  while (i < text.size()) {
    const char16_t c = text[i];
    if (c != u'\r' && c != u'\n' && c != u'\0') {
      ++i;
      continue;
    }
    size_t next = i + 1;
    if (c == u'\r' && next < text.size() && text[next] == u'\n') ++next;
    lines.push_back({begin, i, next});
    begin = i = next;
  }
  if (begin < text.size()) lines.push_back({begin, text.size(), text.size()});
  return lines;
}

bool ParseSection(std::u16string_view line, std::u16string_view* name) {
  if (line.empty() || line.front() != u'[') return false;
  const size_t close = line.rfind(u']');
  if (close == std::u16string_view::npos) return false;
  *name = Trim(line.substr(1, close - 1));
  return true;
}

bool ParseEntry(std::u16string_view line, std::u16string_view* key, std::u16string_view* value) {
  const size_t equals = line.find(u'=');
  if (equals == std::u16string_view::npos) return false;
  *key = Trim(line.substr(0, equals));
  *value = Trim(line.substr(equals + 1));
  return !key->empty();
}

// Where a key stands in the file, or where it would go. Only the first section of a name and
// the first key of a name within it count, for reads and writes alike.
struct Place {
  std::optional<size_t> section;  // line of the section header
  std::optional<size_t> key;      // line of the key
  size_t lastOfSection = 0;       // last non-blank line of the section; a new key follows it
  std::u16string_view storedKey;  // the key's name as the file spells it
  std::u16string_view value;
};

Place Locate(std::u16string_view text, const std::vector<Line>& lines, std::u16string_view section,
             std::u16string_view key) {
  Place place;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::u16string_view line =
        Trim(text.substr(lines[i].begin, lines[i].end - lines[i].begin));
    std::u16string_view name;
    std::u16string_view value;
    if (ParseSection(line, &name)) {
      if (place.section) break;
      if (SameName(name, section)) place.section = place.lastOfSection = i;
      continue;
    }
    if (!place.section) continue;
    if (!line.empty()) place.lastOfSection = i;
    if (ParseEntry(line, &name, &value) && SameName(name, key)) {
      place.key = i;
      place.storedKey = name;
      place.value = value;
      break;
    }
  }
  return place;
}

std::optional<std::u16string> ValueIn(std::u16string_view text, std::u16string_view section,
                                      std::u16string_view key, size_t limit) {
  section = Trim(section);
  key = Trim(key);
  if (section.empty() || key.empty()) return std::nullopt;
  const Place place = Locate(text, SplitLines(text), section, key);
  if (!place.key) return std::nullopt;
  return std::u16string(place.value.substr(0, limit));
}

// The stored value of a key, cut to limit units; nothing when the key is missing or the file
// cannot be read as text.
std::optional<std::u16string> ReadValue(const std::string& path, std::u16string_view section,
                                        std::u16string_view key, size_t limit) {
  section = Trim(section);
  key = Trim(key);
  if (section.empty() || key.empty()) return std::nullopt;
  try {
    const ProfileFile file = ReadProfileFile(path);
    if (file.state != FileState::kText) return std::nullopt;
    return ValueIn(file.text, section, key, limit);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Unsigned arithmetic wraps modulo 2^32 as the platform's own conversion does, so an overlong
// number gives a defined value instead of overflow.
int32_t LeadingNumber(std::u16string_view raw) {
  uint32_t number = 0;
  for (const char16_t c : raw) {
    if (c < u'0' || c > u'9') break;
    number = number * 10u + static_cast<uint32_t>(c - u'0');
  }
  return static_cast<int32_t>(number);
}

// Replaces the key's line in place, or appends the key at the end of its section, or appends
// the section at the end of the text; every other unit stays as it was.
void EditValue(std::u16string& text, std::u16string_view section, std::u16string_view key,
               std::u16string_view value) {
  section = Trim(section);
  key = Trim(key);
  if (section.empty() || key.empty()) return;
  // Values are C strings to an INI file: a zero unit would end the line.
  value = value.substr(0, value.find(u'\0'));
  if (text.empty()) text = kNewFileHeader;
  const std::vector<Line> lines = SplitLines(text);
  const Place place = Locate(text, lines, section, key);
  if (place.key) {
    const Line& line = lines[*place.key];
    std::u16string entry(place.storedKey);
    entry.append(u"=").append(value);
    text.replace(line.begin, line.end - line.begin, entry);
  } else if (place.section) {
    const Line& last = lines[place.lastOfSection];
    std::u16string entry(key);
    entry.append(u"=").append(value).append(kLineEnd);
    if (last.next == last.end) entry.insert(0, kLineEnd);  // the text ended without a break
    text.insert(last.next, entry);
  } else {
    // After a zero unit a break still follows, so the section starts a line for any reader.
    if (!text.empty() && text.back() != u'\n' && text.back() != u'\r') text.append(kLineEnd);
    text.append(u"[").append(section).append(u"]").append(kLineEnd);
    text.append(key).append(u"=").append(value).append(kLineEnd);
  }
}

}  // namespace

std::string ProfileTooLargeText(const std::string& path) {
  std::string text = kProfileTooLargeMessage;
  text.replace(text.find("%s"), 2, path);
  return text;
}

CPrivateProfile::CPrivateProfile(std::string path) : path_(std::move(path)) {}

std::u16string CPrivateProfile::GetString(std::u16string_view section, std::u16string_view key,
                                          std::u16string_view def) const {
  std::optional<std::u16string> raw = ReadValue(path_, section, key, kMaxValueLength);
  return DecodeText(raw ? *raw : EncodeText(def));
}

std::u16string CPrivateProfile::GetWholeString(std::u16string_view section,
                                               std::u16string_view key,
                                               std::u16string_view def) const {
  std::optional<std::u16string> raw =
      ReadValue(path_, section, key, std::u16string_view::npos);
  return DecodeText(raw ? *raw : EncodeText(def));
}

int32_t CPrivateProfile::GetInt(std::u16string_view section, std::u16string_view key,
                                int32_t def) const {
  const std::optional<std::u16string> raw = ReadValue(path_, section, key, kMaxValueLength);
  return raw ? LeadingNumber(*raw) : def;
}

bool CPrivateProfile::WriteString(std::u16string_view section, std::u16string_view key,
                                  std::u16string_view text) {
  ProfileText content;
  std::string error;
  if (!content.Load(path_, error)) return false;
  content.WriteString(section, key, text);
  return content.Save(path_, error);
}

bool CPrivateProfile::WriteInt(std::u16string_view section, std::u16string_view key,
                               int32_t value) {
  return WriteString(section, key, Utf8ToUtf16(std::to_string(value)));
}

// Each key of the text by its section, as Locate finds it: only the first section of a name
// and the first key of a name within it count. Names are lower-cased (ASCII) and joined by a
// line feed, which no name can hold.
struct ProfileText::Index {
  std::unordered_map<std::u16string, std::u16string_view> values;

  static std::u16string Name(std::u16string_view section, std::u16string_view key) {
    std::u16string name;
    name.reserve(section.size() + key.size() + 1);
    const auto lower = [](char16_t c) {
      return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
    };
    for (const char16_t c : section) name.push_back(lower(c));
    name.push_back(u'\n');
    for (const char16_t c : key) name.push_back(lower(c));
    return name;
  }

  explicit Index(std::u16string_view text) {
    std::vector<std::u16string> seen;
    std::optional<std::u16string_view> section;  // none before the first or in a repeated one
    for (const Line& l : SplitLines(text)) {
      const std::u16string_view line = Trim(text.substr(l.begin, l.end - l.begin));
      std::u16string_view name, value;
      if (ParseSection(line, &name)) {
        const std::u16string lowered = Name(name, u"");
        const bool first = std::find(seen.begin(), seen.end(), lowered) == seen.end();
        if (first) seen.push_back(lowered);
        section = first ? std::optional(name) : std::nullopt;
        continue;
      }
      if (section && ParseEntry(line, &name, &value)) values.emplace(Name(*section, name), value);
    }
  }
};

ProfileText::ProfileText() = default;
ProfileText::~ProfileText() = default;

std::optional<std::u16string_view> ProfileText::Find(std::u16string_view section,
                                                     std::u16string_view key) const {
  section = Trim(section);
  key = Trim(key);
  if (section.empty() || key.empty()) return std::nullopt;
  if (!index_) index_ = std::make_unique<Index>(text_);
  const auto found = index_->values.find(Index::Name(section, key));
  if (found == index_->values.end()) return std::nullopt;
  return found->second;
}

bool ProfileText::Load(const std::string& path, std::string& error) {
  index_.reset();
  text_.clear();
  if (path.empty()) {
    error = "Cannot write settings: no file name";
    return false;
  }
  try {
    ProfileFile file = ReadProfileFile(path);
    if (file.state == FileState::kUnreadable) {
      error = "Cannot read file " + path;
      return false;
    }
    if (file.state == FileState::kTooLarge) {
      error = ProfileTooLargeText(path);
      return false;
    }
    if (file.state == FileState::kText) text_ = std::move(file.text);
    return true;
  } catch (const std::exception&) {
    error = "Cannot read file " + path;
    return false;
  }
}

void ProfileText::LoadBytes(std::span<const uint8_t> bytes) {
  index_.reset();
  ProfileFile file =
      DecodeProfileBytes({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  text_ = file.state == FileState::kText ? std::move(file.text) : std::u16string();
}

std::u16string ProfileText::GetString(std::u16string_view section, std::u16string_view key,
                                      std::u16string_view def) const {
  const std::optional<std::u16string_view> raw = Find(section, key);
  return CPrivateProfile::DecodeText(raw ? raw->substr(0, CPrivateProfile::kMaxValueLength)
                                         : std::u16string_view(CPrivateProfile::EncodeText(def)));
}

std::u16string ProfileText::GetWholeString(std::u16string_view section, std::u16string_view key,
                                           std::u16string_view def) const {
  const std::optional<std::u16string_view> raw = Find(section, key);
  return CPrivateProfile::DecodeText(raw ? *raw
                                         : std::u16string_view(CPrivateProfile::EncodeText(def)));
}

int32_t ProfileText::GetInt(std::u16string_view section, std::u16string_view key,
                            int32_t def) const {
  const std::optional<std::u16string_view> raw = Find(section, key);
  return raw ? LeadingNumber(raw->substr(0, CPrivateProfile::kMaxValueLength)) : def;
}

void ProfileText::WriteString(std::u16string_view section, std::u16string_view key,
                              std::u16string_view text) {
  index_.reset();
  EditValue(text_, section, key, CPrivateProfile::EncodeText(text));
}

void ProfileText::WriteInt(std::u16string_view section, std::u16string_view key, int32_t value) {
  WriteString(section, key, Utf8ToUtf16(std::to_string(value)));
}

std::vector<uint8_t> ProfileText::Bytes() const {
  return ProfileBytes(text_.empty() ? std::u16string_view(kNewFileHeader) : text_);
}

bool ProfileText::Save(const std::string& path, std::string& error) const {
  return WriteFileAtomically(path, Bytes(), error);
}

std::u16string CPrivateProfile::EncodeText(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (const char16_t c : text) {
    if (c == u'\r') continue;
    out.push_back(c == u'\n' ? u'&' : c == u' ' ? u'_' : c);
  }
  return out;
}

std::u16string CPrivateProfile::DecodeText(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (const char16_t c : text) {
    if (c == u'&') {
      out.append(u"\r\n");
    } else {
      out.push_back(c == u'_' ? u' ' : c);
    }
  }
  return out;
}

}  // namespace nilgo
