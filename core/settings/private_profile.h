#pragma once
// Every settings file of the program is an INI text in UTF-16LE with a byte-order mark, so that
// Persian values survive; files that other programs saved as UTF-8 (with or without a mark) or
// UTF-16BE are read too, and a write turns them into the program's own form. CPrivateProfile
// is the only way in: it holds just the file's path and reads or rewrites the whole file on
// every call, so two objects bound to one file never disagree and nothing stays open between
// a load and a save.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <span>
#include <string_view>
#include <vector>

namespace nilgo {

// The largest settings file read or rewritten. The program's own files stay far below it (a
// companion with every colour named takes some tens of kilobytes); a larger one is not a
// settings file of ours, and reading it key by key would stall the program for seconds.
inline constexpr size_t kMaxProfileBytes = 1024 * 1024;
// %s is the file; told when a file is larger than kMaxProfileBytes.
inline constexpr char kProfileTooLargeMessage[] =
    "فایل تنظیمات %s بزرگتر از یک مگابایت است و خوانده نشد: به جای مقادیر آن، مقادیر پیش‌فرض "
    "به کار می‌رود و این فایل بازنویسی نمی‌شود.";
// The message for path.
std::string ProfileTooLargeText(const std::string& path);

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
  // The file is replaced in one checked step: false when it could not be read or written,
  // and then the old file stands as it was.
  bool WriteString(std::u16string_view section, std::u16string_view key, std::u16string_view text);
  bool WriteInt(std::u16string_view section, std::u16string_view key, int32_t value);

  // Multi-line text must fit on one INI line: line feed -> "&", carriage return dropped,
  // space -> "_". The mapping is not escaped, so "&" and "_" typed by the user come back as a
  // line break and a space.
  static std::u16string EncodeText(std::u16string_view text);
  // "&" -> carriage return + line feed, "_" -> space.
  static std::u16string DecodeText(std::u16string_view text);

 private:
  std::string path_;
};

// A settings file's content held in memory, edited by the same primitives. Many keys then reach
// the disk in one checked write, and a file that must change together with another (a design's
// companion) can be staged beside it instead of being rewritten key by key. Reading many keys
// goes through it too: the file is read once and each key is looked up in an index of the
// text, built on the first read, so a read costs the same however large the file is.
class ProfileText {
 public:
  ProfileText();
  ~ProfileText();
  ProfileText(const ProfileText&) = delete;
  ProfileText& operator=(const ProfileText&) = delete;

  // The file's current content; a missing file or one that is not UTF-16 with a mark starts
  // empty. False when the file is there but cannot be read, or is larger than
  // kMaxProfileBytes (error then is kProfileTooLargeMessage), so that nothing replaces it
  // blind; it then holds nothing and every read gives its default.
  bool Load(const std::string& path, std::string& error);
  void LoadBytes(std::span<const uint8_t> bytes);

  // As CPrivateProfile's reads, from memory.
  std::u16string GetString(std::u16string_view section, std::u16string_view key,
                           std::u16string_view def) const;
  std::u16string GetWholeString(std::u16string_view section, std::u16string_view key,
                                std::u16string_view def) const;
  int32_t GetInt(std::u16string_view section, std::u16string_view key, int32_t def) const;
  void WriteString(std::u16string_view section, std::u16string_view key, std::u16string_view text);
  void WriteInt(std::u16string_view section, std::u16string_view key, int32_t value);

  // The file as it would be written: the byte-order mark and the units, a new file's header
  // when nothing was there.
  std::vector<uint8_t> Bytes() const;
  // Replaces the file in one step (see WriteFileAtomically); false with error on any failure.
  bool Save(const std::string& path, std::string& error) const;

 private:
  struct Index;
  // The stored value of a key, whole; nothing when it is missing.
  std::optional<std::u16string_view> Find(std::u16string_view section,
                                          std::u16string_view key) const;

  std::u16string text_;  // the units after the mark; empty: no file yet
  mutable std::unique_ptr<Index> index_;  // built on the first read, dropped by a write
};

}  // namespace nilgo
