#pragma once
// Bounds-checked reading of bytes and little- and big-endian writing, for every binary file the
// core reads or writes (the image codecs, the plan file). A truncated or hostile file can only
// make a read fail, never make it run past the buffer.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace nilgo {

// Reads past the end set a sticky failure flag and yield zeros, so a header can be read field
// by field and checked once with Ok().
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes, size_t pos = 0)
      : bytes_(bytes), pos_(pos <= bytes.size() ? pos : bytes.size()), ok_(pos <= bytes.size()) {}

  size_t Size() const { return bytes_.size(); }
  size_t Pos() const { return pos_; }
  size_t Remaining() const { return bytes_.size() - pos_; }
  bool Ok() const { return ok_; }
  bool AtEnd() const { return pos_ >= bytes_.size(); }

  bool Seek(size_t pos) {
    if (pos > bytes_.size()) return ok_ = false;
    pos_ = pos;
    return true;
  }
  bool Skip(size_t n) {
    if (n > Remaining()) return ok_ = false;
    pos_ += n;
    return true;
  }
  // The next n bytes, or nullptr (and failure) when fewer remain.
  const uint8_t* Take(size_t n) {
    if (n > Remaining()) {
      ok_ = false;
      return nullptr;
    }
    const uint8_t* p = bytes_.data() + pos_;
    pos_ += n;
    return p;
  }
  uint8_t U8() {
    if (pos_ >= bytes_.size()) {
      ok_ = false;
      return 0;
    }
    return bytes_[pos_++];
  }
  uint8_t Peek() const { return pos_ < bytes_.size() ? bytes_[pos_] : 0; }
  uint16_t U16Le() {
    const uint8_t* p = Take(2);
    return p ? uint16_t(p[0] | p[1] << 8) : 0;
  }
  uint16_t U16Be() {
    const uint8_t* p = Take(2);
    return p ? uint16_t(p[0] << 8 | p[1]) : 0;
  }
  uint32_t U32Le() {
    const uint8_t* p = Take(4);
    return p ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24
             : 0;
  }
  uint32_t U32Be() {
    const uint8_t* p = Take(4);
    return p ? uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3])
             : 0;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_;
  bool ok_;
};

inline void PutU8(std::vector<uint8_t>& out, unsigned v) { out.push_back(uint8_t(v)); }
inline void PutU16Le(std::vector<uint8_t>& out, unsigned v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
inline void PutU16Be(std::vector<uint8_t>& out, unsigned v) {
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}
inline void PutU32Le(std::vector<uint8_t>& out, uint32_t v) {
  PutU16Le(out, v & 0xFFFF);
  PutU16Le(out, v >> 16);
}
inline void PutU32Be(std::vector<uint8_t>& out, uint32_t v) {
  PutU16Be(out, v >> 16);
  PutU16Be(out, v & 0xFFFF);
}

// The decimal digits at the reader's position as one number; fails when there is no digit or
// the value passes limit, so a text header can never claim more than its caller allows.
inline bool ReadDecimal(ByteReader& in, uint32_t limit, uint32_t& value) {
  if (in.AtEnd() || in.Peek() < '0' || in.Peek() > '9') return false;
  uint64_t v = 0;
  while (!in.AtEnd() && in.Peek() >= '0' && in.Peek() <= '9') {
    v = v * 10 + (in.U8() - '0');
    if (v > limit) return false;
  }
  value = uint32_t(v);
  return true;
}

}  // namespace nilgo
