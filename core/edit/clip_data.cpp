#include "edit/clip_data.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace nilgo {

namespace {

constexpr uint32_t kBiRgb = 0, kBiBitfields = 3;
constexpr size_t kInfoHeaderBytes = 40;
constexpr uint64_t kMaxImageBytes = uint64_t(1) << 31;

uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void Put16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  Put16(p, v);
  Put16(p + 2, v >> 16);
}

bool Fail(std::string& error, const char* text) {
  error = text;
  return false;
}

// Nothing is selected without a mask, and also with a mask that selects no knot: its box is
// the all-zero box, which a selection of the single knot (0, 0) shares.
bool HasSelectedKnots(const DesignImage& design) {
  if (!design.SelectionIsValid()) return false;
  return !(design.SelectionGetBox() == KnotBox{}) || design.SelectionIsInside(0, 0);
}

// One colour channel of a 16- or 32-bit pixel by its mask, scaled to 0..255.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;
  explicit Channel(uint32_t m) : mask(m) {
    if (m == 0) return;
    shift = std::countr_zero(m);
    max = m >> shift;
  }
  uint8_t Get(uint32_t v) const {
    if (max == 0) return 0;
    return uint8_t(uint64_t((v & mask) >> shift) * 255 / max);
  }
};

}  // namespace

bool CanCopyDesign(const CDemoDoc& doc) { return doc.HasDesign() && doc.activeLayer == 0; }

DesignImage MakeCopyImage(const CDemoDoc& doc) {
  const DesignImage* design = doc.Background();
  if (!design || !design->IsValid()) return DesignImage{};
  const bool selected = HasSelectedKnots(*design);
  const KnotBox box = selected ? design->SelectionGetBox()
                               : KnotBox{0, design->GetHeight() - 1, design->GetWidth() - 1, 0};
  DesignImage copy = *design;
  copy.Crop(box);
  auto outside = [&](int x, int y) {
    return selected && !design->SelectionIsInside(box.left + x, box.bottom + y);
  };
  if (copy.IsIndexed()) {
    // The first palette entry after the card, an empty slot when the card's colours are packed
    // at its start; it is made one again so the mark reads transparent wherever it lands. A
    // card with a gap (a colour removed in the middle) would put a real colour there, whose
    // knots would then vanish on paste, so the lowest empty slot is taken instead.
    int t = std::min(design->EnabledColorCount(), 255);
    if (design->colorCard[t].IsEnable()) {
      for (int i = 0; i < kPaletteSize; ++i)
        if (!design->colorCard[i].IsEnable()) {
          t = i;
          break;
        }
    }
    copy.SetNumColors(std::max(copy.GetNumColors(), t + 1));
    copy.SetPaletteColorValue(t, kDisabledColor);
    for (int y = 0; y < copy.GetHeight(); ++y) {
      uint8_t* row = copy.RawRow(y);
      for (int x = 0; x < copy.GetWidth(); ++x)
        if (outside(x, y) || !design->colorCard[row[x]].IsEnable()) row[x] = uint8_t(t);
    }
    copy.RebuildColorCard();
  } else {
    for (int y = 0; y < copy.GetHeight(); ++y) {
      uint8_t* row = copy.RawRow(y);
      for (int x = 0; x < copy.GetWidth(); ++x) {
        uint8_t* p = row + x * 3;
        if (outside(x, y))
          p[0] = p[1] = p[2] = 0;
        else if ((p[0] | p[1] | p[2]) == 0)
          p[0] = 1;  // blue 1: black means transparent only where it was marked
      }
    }
  }
  doc.UpdateAllViews(kHintAll);
  return copy;
}

std::vector<uint8_t> ToDib(const DesignImage& image) {
  if (!image.IsValid()) return {};
  const int w = image.GetWidth(), h = image.GetHeight(), bpp = image.GetBpp();
  const size_t stride = (size_t(w) * bpp + 31) / 32 * 4;
  const int colors =
      image.IsIndexed() ? (image.GetNumColors() > 0 ? image.GetNumColors() : 256) : 0;
  const size_t paletteBytes = size_t(colors) * 4;
  std::vector<uint8_t> out(kInfoHeaderBytes + paletteBytes + stride * h, 0);
  uint8_t* p = out.data();
  Put32(p, kInfoHeaderBytes);
  Put32(p + 4, uint32_t(w));
  Put32(p + 8, uint32_t(h));  // positive: rows bottom-up, as the image keeps them
  Put16(p + 12, 1);
  Put16(p + 14, uint32_t(bpp));
  Put32(p + 16, kBiRgb);
  Put32(p + 20, uint32_t(stride * h));
  Put32(p + 24, uint32_t(image.GetXDPM()));
  Put32(p + 28, uint32_t(image.GetYDPM()));
  Put32(p + 32, image.IsIndexed() ? uint32_t(image.GetNumColors()) : 0);
  Put32(p + 36, image.IsIndexed() ? uint32_t(image.GetImportantColors()) : 0);
  p += kInfoHeaderBytes;
  for (int i = 0; i < colors; ++i) {
    const RgbQuad q = image.RawPalette()[i];
    *p++ = q.blue;
    *p++ = q.green;
    *p++ = q.red;
    *p++ = q.reserved;  // the transparency mark travels in this byte
  }
  for (int y = 0; y < h; ++y) std::memcpy(p + stride * y, image.RawRow(y), image.Stride());
  return out;
}

bool FromDib(std::span<const uint8_t> bytes, DesignImage& image, std::string& error) {
  if (bytes.size() < kInfoHeaderBytes) return Fail(error, "bitmap: too short");
  const uint8_t* d = bytes.data();
  const uint32_t headerBytes = U32(d);
  if (headerBytes < kInfoHeaderBytes || headerBytes > bytes.size())
    return Fail(error, "bitmap: unsupported header");
  const int32_t width = int32_t(U32(d + 4)), rawHeight = int32_t(U32(d + 8));
  const int bits = U16(d + 14);
  const uint32_t compression = U32(d + 16);
  const uint32_t clrUsed = U32(d + 32), clrImportant = U32(d + 36);
  if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN)
    return Fail(error, "bitmap: invalid size");
  const bool topDown = rawHeight < 0;
  const int height = topDown ? -rawHeight : rawHeight;
  const bool indexed = bits == 1 || bits == 4 || bits == 8;
  if (!indexed && bits != 16 && bits != 24 && bits != 32)
    return Fail(error, "bitmap: unsupported bit depth");
  if (!(compression == kBiRgb || (compression == kBiBitfields && (bits == 16 || bits == 32))))
    return Fail(error, "bitmap: unsupported compression");
  if (uint64_t(width) * uint64_t(height) * (indexed ? 1 : 3) > kMaxImageBytes)
    return Fail(error, "bitmap: image too large");

  uint64_t offset = headerBytes;
  uint32_t masks[3] = {0, 0, 0};
  if (compression == kBiBitfields) {
    // A short header is followed by the three masks; the longer ones hold them inside.
    const uint64_t at = headerBytes == kInfoHeaderBytes ? offset : kInfoHeaderBytes;
    if (at + 12 > bytes.size()) return Fail(error, "bitmap: truncated bit fields");
    for (int i = 0; i < 3; ++i) masks[i] = U32(d + at + 4 * i);
    if (headerBytes == kInfoHeaderBytes) offset += 12;
  } else if (bits == 16) {
    masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  } else if (bits == 32) {
    masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  }
  uint64_t colors = clrUsed;
  if (indexed) {
    if (colors == 0) colors = uint64_t(1) << bits;
    if (colors > (uint64_t(1) << bits)) return Fail(error, "bitmap: invalid colour count");
  } else if (colors > 65536) {
    return Fail(error, "bitmap: invalid colour count");
  }
  const uint64_t paletteAt = offset;
  offset += colors * 4;  // for more than 8 bits an optional table, skipped
  const uint64_t stride = (uint64_t(width) * bits + 31) / 32 * 4;
  if (offset > bytes.size() || stride * uint64_t(height) > bytes.size() - offset)
    return Fail(error, "bitmap: truncated pixel data");

  if (!image.Create(width, height, indexed ? 8 : 24)) {
    error = "bitmap: " + image.GetLastError();
    return false;
  }
  image.SetXDPM(int32_t(U32(d + 24)));
  image.SetYDPM(int32_t(U32(d + 28)));
  if (indexed) {
    image.SetNumColors(int(colors));
    image.SetImportantColors(int(std::min<uint64_t>(clrImportant, colors)));
    for (uint64_t i = 0; i < colors; ++i) {
      const uint8_t* q = d + paletteAt + 4 * i;
      image.SetPaletteColor(int(i), RgbQuad{q[0], q[1], q[2], q[3]});
    }
  }
  const Channel red(masks[0]), green(masks[1]), blue(masks[2]);
  for (int row = 0; row < height; ++row) {
    const uint8_t* src = d + offset + stride * uint64_t(row);
    uint8_t* dst = image.RawRow(topDown ? height - 1 - row : row);
    switch (bits) {
      case 1:
      case 4: {
        const int perByte = 8 / bits, mask = (1 << bits) - 1;
        for (int x = 0; x < width; ++x) {
          const int shift = 8 - bits * (x % perByte + 1);
          dst[x] = uint8_t((src[x / perByte] >> shift) & mask);
        }
        break;
      }
      case 8:
        std::memcpy(dst, src, size_t(width));
        break;
      case 24:
        std::memcpy(dst, src, size_t(width) * 3);
        break;
      default:  // 16 or 32
        for (int x = 0; x < width; ++x) {
          const uint32_t v = bits == 16 ? U16(src + 2 * x) : U32(src + 4 * x);
          dst[3 * x] = blue.Get(v);
          dst[3 * x + 1] = green.Get(v);
          dst[3 * x + 2] = red.Get(v);
        }
    }
  }
  if (indexed) image.RebuildColorCard();
  error.clear();
  return true;
}

}  // namespace nilgo
