// Placeholders for the formats whose codec files are still to come. Each factory here goes
// away when its format's own file (tga_codec.cpp, ...) defines it; until then the type reads
// as "Unsupported file format" and writes as "Encode: Unknown format", like a type with no
// codec at all.
#include "imaging/codecs/codec_registry.h"

namespace nilgo {

namespace {

class PendingCodec final : public ImageCodec {
 public:
  explicit PendingCodec(int type) : type_(type) {}
  int Type() const override { return type_; }
  bool Read(std::span<const uint8_t>, std::vector<DesignImage>&,
            std::string& error) const override {
    error = kUnsupportedFormatError;
    return false;
  }
  bool CanWrite() const override { return false; }
  bool Write(const DesignImage&, const WriteOptions&, std::vector<uint8_t>&,
             std::string& error) const override {
    error = kNoEncoderError;
    return false;
  }

 private:
  int type_;
};

}  // namespace

}  // namespace nilgo
