// GIF through giflib, record by record rather than DGifSlurp, so every size is checked before
// anything is allocated. Each image of the file becomes one full-canvas 8-bit frame: the image
// is drawn onto the logical screen as the frames before it (and their disposal) left it.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/imaging/codecs/codec_registry.h"
#include "core/imaging/codecs/raster_rows.h"
#include "core/imaging/palette_quantizer.h"

namespace nilgo {

namespace {

constexpr uint64_t kMaxPixels = uint64_t(1) << 28;
// LZW gives at most a few thousand pixels per byte; a logical screen much larger than the
// file could fill is refused before the canvas is allocated.
constexpr uint64_t kMaxPixelsPerByte = 4096;
constexpr uint64_t kScreenAllowance = uint64_t(1) << 24;
// Every frame is a full canvas, so the frames together are capped too; each frame also carries
// its own colour card (some 64 KB), which bounds the frame count even for tiny frames.
constexpr uint64_t kMaxTotalPixels = uint64_t(1) << 30;
constexpr int kMaxFrameCount = 1024;

struct GifInput {
  std::span<const uint8_t> bytes;
  size_t pos = 0;
};

int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int length) {
  auto* in = static_cast<GifInput*>(gif->UserData);
  const size_t n = std::min(size_t(std::max(length, 0)), in->bytes.size() - in->pos);
  std::memcpy(buffer, in->bytes.data() + in->pos, n);
  in->pos += n;
  return int(n);
}

int WriteToMemory(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};

std::string GifError(int code) {
  const char* text = GifErrorString(code);
  return std::string("GIF file is damaged: ") + (text ? text : "unknown error");
}

// The logical screen with the frames drawn so far, rows top first as the file has them.
class GifCanvas {
 public:
  bool Allocate(int width, int height, uint8_t background) {
    width_ = width;
    height_ = height;
    background_ = background;
    pixels_.assign(size_t(width) * size_t(height), background);
    return true;
  }
  bool Empty() const { return pixels_.empty(); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  uint64_t Pixels() const { return pixels_.size(); }
  uint8_t* Row(int r) { return pixels_.data() + size_t(r) * size_t(width_); }

  void Draw(int left, int row, const uint8_t* line, int count, int transparent) {
    if (row < 0 || row >= height_) return;
    uint8_t* out = Row(row);
    for (int x = 0; x < count && left + x < width_; ++x) {
      if (line[x] != transparent) out[left + x] = line[x];
    }
  }

  void FillBackground(const GifImageDesc& d) {
    for (int r = d.Top; r < std::min(d.Top + d.Height, height_); ++r) {
      if (d.Left < width_) std::fill(Row(r) + d.Left, Row(r) + std::min(d.Left + d.Width, width_),
                                     background_);
    }
  }

  std::vector<uint8_t> Snapshot() const { return pixels_; }
  void Restore(std::vector<uint8_t> saved) { pixels_ = std::move(saved); }

  bool ToImage(const ColorMapObject* map, DesignImage& image) const {
    if (!image.Create(width_, height_, 8)) return false;
    if (map != nullptr) {
      image.SetNumColors(map->ColorCount);
      for (int i = 0; i < map->ColorCount; ++i) {
        const GifColorType c = map->Colors[i];
        image.SetPaletteColor(i, RgbQuad{c.Blue, c.Green, c.Red, 0});
      }
    } else {  // a GIF without any colour map: shown as a grey ramp
      image.SetNumColors(kPaletteSize);
      for (int i = 0; i < kPaletteSize; ++i) {
        image.SetPaletteColor(i, RgbQuad{uint8_t(i), uint8_t(i), uint8_t(i), 0});
      }
    }
    for (int r = 0; r < height_; ++r) {
      std::copy_n(pixels_.data() + size_t(r) * size_t(width_), width_,
                  image.RawRow(codec_rows::RowFromTop(image, r)));
    }
    return true;
  }

 private:
  int width_ = 0, height_ = 0;
  uint8_t background_ = 0;
  std::vector<uint8_t> pixels_;
};

class GifReader {
 public:
  GifReader(GifFileType* gif, size_t fileSize) : gif_(gif), fileSize_(fileSize) {}

  // A damaged later image ends the list: the frames before it are kept, as a viewer would
  // show them. A damaged first image fails the read.
  bool Read(std::vector<DesignImage>& frames, std::string& error) {
    while (int(frames.size()) < kMaxFrameCount) {
      GifRecordType type = UNDEFINED_RECORD_TYPE;
      if (DGifGetRecordType(gif_, &type) == GIF_ERROR) {
        // Many files end without the trailer byte; that loses nothing once a frame is read.
        if (frames.empty()) error = GifError(gif_->Error);
        return !frames.empty();
      }
      if (type == TERMINATE_RECORD_TYPE) break;
      bool ok = true;
      if (type == EXTENSION_RECORD_TYPE) {
        ok = ReadExtension(error);
      } else if (type == IMAGE_DESC_RECORD_TYPE) {
        DesignImage frame;
        ok = ReadImage(frame, error);
        if (ok && frame.IsValid()) {
          frames.push_back(std::move(frame));
          if (canvas_.Pixels() * (frames.size() + 1) > kMaxTotalPixels) break;
        }
      } else {
        ok = false;
        error = "GIF file is damaged: unknown record";
      }
      if (!ok) return FailOrKeep(frames, error);
    }
    if (frames.empty()) {
      error = "GIF file holds no image";
      return false;
    }
    return true;
  }

 private:
  static bool FailOrKeep(std::vector<DesignImage>& frames, std::string& error) {
    if (frames.empty()) return false;
    error.clear();
    return true;
  }

  bool ReadExtension(std::string& error) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif_, &code, &block) == GIF_ERROR) {
      error = GifError(gif_->Error);
      return false;
    }
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
      DGifExtensionToGCB(block[0], block + 1, &control_);
    }
    while (block != nullptr) {
      if (DGifGetExtensionNext(gif_, &block) == GIF_ERROR) {
        error = GifError(gif_->Error);
        return false;
      }
    }
    return true;
  }

  bool PrepareCanvas(const GifImageDesc& d, std::string& error) {
    if (!canvas_.Empty()) return true;
    int width = gif_->SWidth, height = gif_->SHeight;
    if (width <= 0 || height <= 0) width = d.Left + d.Width, height = d.Top + d.Height;
    const uint64_t pixels = uint64_t(std::max(width, 0)) * uint64_t(std::max(height, 0));
    if (pixels == 0) {
      error = "GIF image has an invalid size";
      return false;
    }
    if (pixels > kMaxPixels || pixels > kMaxPixelsPerByte * fileSize_ + kScreenAllowance) {
      error = "GIF image is too large for its file";
      return false;
    }
    const int background = gif_->SColorMap ? gif_->SBackGroundColor : 0;
    return canvas_.Allocate(width, height, uint8_t(background));
  }

  bool ReadImage(DesignImage& frame, std::string& error) {
    if (DGifGetImageDesc(gif_) == GIF_ERROR) {
      error = GifError(gif_->Error);
      return false;
    }
    const GifImageDesc desc = gif_->Image;
    const GraphicsControlBlock control = control_;
    control_ = GraphicsControlBlock{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    if (!PrepareCanvas(desc, error)) return false;
    if (desc.Width <= 0 || desc.Height <= 0) return SkipImageData(error);

    std::vector<uint8_t> before;
    if (control.DisposalMode == DISPOSE_PREVIOUS) before = canvas_.Snapshot();
    std::vector<GifPixelType> line(size_t(desc.Width));
    // Interlaced images send rows in four passes: every 8th from 0, every 8th from 4, every
    // 4th from 2, every 2nd from 1.
    static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    const int passes = desc.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
      const int start = desc.Interlace ? kStart[pass] : 0, step = desc.Interlace ? kStep[pass] : 1;
      for (int r = start; r < desc.Height; r += step) {
        if (DGifGetLine(gif_, line.data(), desc.Width) == GIF_ERROR) {
          error = GifError(gif_->Error);
          return false;
        }
        canvas_.Draw(desc.Left, desc.Top + r, line.data(), desc.Width, control.TransparentColor);
      }
    }
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif_->SColorMap;
    if (!canvas_.ToImage(map, frame)) {
      error = "GIF image cannot be held: " + frame.GetLastError();
      return false;
    }
    if (control.DisposalMode == DISPOSE_BACKGROUND) canvas_.FillBackground(desc);
    if (control.DisposalMode == DISPOSE_PREVIOUS) canvas_.Restore(std::move(before));
    return true;
  }

  // An image with no pixels still carries its (empty) LZW data, which must be passed over.
  bool SkipImageData(std::string& error) {
    int codeSize = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(gif_, &codeSize, &block) == GIF_ERROR) {
      error = GifError(gif_->Error);
      return false;
    }
    while (block != nullptr) {
      if (DGifGetCodeNext(gif_, &block) == GIF_ERROR) {
        error = GifError(gif_->Error);
        return false;
      }
    }
    return true;
  }

  GifFileType* gif_;
  size_t fileSize_;
  GifCanvas canvas_;
  GraphicsControlBlock control_{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
};

bool WriteIndexedGif(const DesignImage& image, std::vector<uint8_t>& out, std::string& error) {
  const int width = image.GetWidth(), height = image.GetHeight();
  // The colour map must be a power of two long and cover every index a knot uses.
  const int used = std::max({image.GetNumColors(), codec_rows::MaxIndexUsed(image) + 1, 2});
  int mapSize = 2;
  while (mapSize < used) mapSize *= 2;
  ColorMapObject* map = GifMakeMapObject(mapSize, nullptr);
  if (map == nullptr) {
    error = "GIF: out of memory";
    return false;
  }
  for (int i = 0; i < mapSize; ++i) {
    const RgbQuad q = image.GetPaletteColor(i);
    map->Colors[i] = GifColorType{q.red, q.green, q.blue};
  }
  int code = 0;
  GifFileType* gif = EGifOpen(&out, WriteToMemory, &code);
  bool ok = gif != nullptr;
  if (ok) ok = EGifPutScreenDesc(gif, width, height, GifBitSize(mapSize), 0, map) != GIF_ERROR;
  if (ok) ok = EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) != GIF_ERROR;
  std::vector<GifPixelType> line(static_cast<size_t>(width));
  for (int r = 0; ok && r < height; ++r) {
    const uint8_t* row = image.RawRow(codec_rows::RowFromTop(image, r));
    std::copy_n(row, width, line.begin());
    ok = EGifPutLine(gif, line.data(), width) != GIF_ERROR;
  }
  if (gif != nullptr) {
    if (!ok) code = gif->Error;
    int closeCode = 0;
    if (EGifCloseFile(gif, &closeCode) == GIF_ERROR && ok) {
      ok = false;
      code = closeCode;
    }
  }
  GifFreeMapObject(map);
  if (!ok) {
    const char* text = GifErrorString(code);
    error = std::string("GIF: ") + (text ? text : "the image could not be written");
  }
  return ok;
}

class GifCodecImpl final : public ImageCodec {
 public:
  int Type() const override { return kTypeGif; }

  bool Read(std::span<const uint8_t> bytes, std::vector<DesignImage>& frames,
            std::string& error) const override {
    if (bytes.size() < 6 || std::memcmp(bytes.data(), "GIF8", 4) != 0) {
      error = "Not a GIF file";
      return false;
    }
    GifInput input{bytes, 0};
    int code = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&input, ReadFromMemory, &code));
    if (!gif) {
      error = GifError(code);
      return false;
    }
    return GifReader(gif.get(), bytes.size()).Read(frames, error);
  }

  // A true-colour image is reduced to a 256-colour palette first (exactly when it has no more
  // colours than that), since a GIF image holds one palette.
  bool Write(const DesignImage& image, const WriteOptions&, std::vector<uint8_t>& out,
             std::string& error) const override {
    if (image.GetBpp() != 8 && image.GetBpp() != 24) {
      error = "GIF: only 8-bit and 24-bit images can be written";
      return false;
    }
    if (image.GetWidth() > 65535 || image.GetHeight() > 65535) {
      error = "GIF: the image is too large for a GIF file";
      return false;
    }
    out.clear();
    if (image.IsIndexed()) return WriteIndexedGif(image, out, error);
    DesignImage reduced;
    if (!QuantizeTo8Bit(image, kPaletteSize, reduced)) {
      error = "GIF: the image cannot be reduced to 256 colours";
      return false;
    }
    return WriteIndexedGif(reduced, out, error);
  }
};

}  // namespace

const ImageCodec& GifCodec() {
  static const GifCodecImpl codec;
  return codec;
}

}  // namespace nilgo
