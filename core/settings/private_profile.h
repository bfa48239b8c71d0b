#pragma once
// Every settings file of the program is an INI text in UTF-16LE with a byte-order mark, so that
// Persian values survive; files that other programs saved as UTF-8 (with or without a mark) or
// UTF-16BE are read too, and a write turns them into the program's own form. CPrivateProfile
// is the only way in: it holds just the file's path and reads or rewrites the whole file on
// every call, so two objects bound to one file never disagree and nothing stays open between
// a load and a save.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace nilgo {

class CPrivateProfile {
 public:
  // Longest stored text value a read returns; longer values are cut here.
  static constexpr size_t kMaxValueLength = 2559;

  // `path` is UTF-8. Nothing is read until the first call.
  explicit CPrivateProfile(std::string path);

  const std::string& Path() const { return path_; }

  // The decoded value of `key`, or `def` passed through the same encode-and-decode when the
  // key (or the file) is missing. Section and key names compare ASCII case-insensitively.
  std::u16string GetString(std::u16string_view section, std::u16string_view key,
                           std::u16string_view def) const;
  // The same read without the length limit, for values the program itself writes longer
  // than it (the 256 colour names of a companion file).
  std::u16string GetWholeString(std::u16string_view section, std::u16string_view key,
                                std::u16string_view def) const;

  // The number formed by the leading decimal digits of the value (0 when it starts with none);
  // `def` only when the key is missing.
  int32_t GetInt(std::u16string_view section, std::u16string_view key, int32_t def) const;

  // Encodes `text` and stores it, creating the file with its header when it does not exist.
  // Failures are silent: settings are best effort and a read falls back to the defaults.
  void WriteString(std::u16string_view section, std::u16string_view key, std::u16string_view text);
  void WriteInt(std::u16string_view section, std::u16string_view key, int32_t value);

  // Multi-line text must fit on one INI line: line feed -> "&", carriage return dropped,
  // space -> "_". The mapping is not escaped, so "&" and "_" typed by the user come back as a
  // line break and a space.
  static std::u16string EncodeText(std::u16string_view text);
  // "&" -> carriage return + line feed, "_" -> space.
  static std::u16string DecodeText(std::u16string_view text);

 private:
  std::string path_;
};

}  // namespace nilgo
