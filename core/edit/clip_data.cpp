#include "core/edit/clip_data.h"

#include <algorithm>

#include "core/imaging/codecs/codec_registry.h"
#include "core/imaging/codecs/dib.h"
#include "core/imaging/image_serial.h"

namespace nilgo {

namespace {

// Nothing is selected without a mask, and also with a mask that selects no knot: its box is
// the all-zero box, which a selection of the single knot (0, 0) shares.
bool HasSelectedKnots(const DesignImage& design) {
  if (!design.SelectionIsValid()) return false;
  return !(design.SelectionGetBox() == KnotBox{}) || design.SelectionIsInside(0, 0);
}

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
  std::vector<uint8_t> out;
  AppendDib(image, DibLayout{}, out);
  return out;
}

bool FromDib(std::span<const uint8_t> bytes, DesignImage& image, std::string& error) {
  if (!ReadDib(bytes, DibLayout{}, image, error)) {
    error = "bitmap: " + error;
    return false;
  }
  if (image.IsIndexed()) image.RebuildColorCard();
  error.clear();
  return true;
}

bool ReadClipBytes(ClipForm form, std::span<const uint8_t> bytes, DesignImage& image,
                   std::string& error) {
  if (form == ClipForm::kDesignImage) return DeserializeDesignImage(bytes, image, error);
  if (form != ClipForm::kBitmap) {
    error = "not a form read from bytes";
    return false;
  }
  std::vector<DesignImage> frames;
  if (!DecodeImage(bytes, kTypeBmp, frames, error)) return false;
  image = std::move(frames.front());
  if (image.IsIndexed()) image.RebuildColorCard();
  return true;
}

std::vector<uint8_t> ClipBmpFile(const DesignImage& copy) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!EncodeImage(copy, kTypeBmp, {}, bytes, error)) bytes.clear();
  return bytes;
}

}  // namespace nilgo
