#pragma once
// Image file formats. One codec per format, each in its own file, all behind this small
// interface and registered in one table (codec_registry.cpp) that the program, the command-line
// tool and the tests share. Codecs read from and write to memory, so the readers can be fuzzed
// and a save can be written completely before it replaces the old file.
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/imaging/design_image.h"

namespace nilgo {

// Type ids by extension; the numbers are stored in settings ("DocType") and must not change.
enum ImageType : int {
  kTypeNone = 0,
  kTypeBmp = 1,
  kTypeGif = 2,
  kTypeJpeg = 3,
  kTypePng = 4,
  kTypeIco = 5,
  kTypeTiff = 6,
  kTypeTga = 7,
  kTypePcx = 8,
  kTypeWbmp = 9,
  kTypeWmf = 10,
  kTypeJp2 = 11,
  kTypeJpc = 12,
  kTypePgx = 13,
  kTypePnm = 14,
  kTypeRas = 15,
  kTypeMng = 17,
  kTypeSka = 18,
  kTypeCarpetFile = 20,  // "nk", the older reader device's carpet file
  kTypeTextDesign = 21,  // "dkb"
};

struct WriteOptions {
  int jpegQuality = 50;  // 0..100
};

class ImageCodec {
 public:
  virtual ~ImageCodec() = default;
  virtual int Type() const = 0;
  // Decodes every frame of the file. A reader checks every size against what the bytes hold
  // before it allocates or reads; on failure it returns false with a clear error text.
  virtual bool Read(std::span<const uint8_t> bytes, std::vector<DesignImage>& frames,
                    std::string& error) const = 0;
  // Decodes straight from an open file of the given size. Formats whose library can pull the
  // bytes as it goes (PNG, JPEG) override this, so a large photograph is never held twice,
  // compressed and decoded; the others read the whole file and decode it from memory.
  virtual bool ReadFile(std::FILE* file, uint64_t size, std::vector<DesignImage>& frames,
                        std::string& error) const;
  virtual bool CanWrite() const { return true; }
  // Encodes one image (8-bit with its palette, or 24-bit).
  virtual bool Write(const DesignImage& image, const WriteOptions& options,
                     std::vector<uint8_t>& out, std::string& error) const = 0;
};

}  // namespace nilgo
