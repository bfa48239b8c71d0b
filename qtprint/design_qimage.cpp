#include "qtprint/design_qimage.h"

#include <QList>
#include <algorithm>
#include <cstring>

namespace nilgo {

namespace {

// A colour with its alpha as the knot shows it: opaque as it is, fully transparent as
// transparency says, anything between laid on white.
RgbQuad Knot(QRgb c, Transparency transparency, bool indexed) {
  const int a = qAlpha(c);
  if (a == 0) {
    if (transparency == Transparency::kWhite) return RgbQuad{255, 255, 255, 0};
    return indexed ? QuadFromColor(kDisabledColor) : RgbQuad{0, 0, 0, 0};
  }
  // The 127 rounds to nearest, and alpha 255 returns v unchanged. Black at alpha 128 gives (0 +
  // 255 * 127 + 127) / 255 = 127.
  auto onWhite = [a](int v) { return uint8_t((v * a + 255 * (255 - a) + 127) / 255); };
  return RgbQuad{onWhite(qBlue(c)), onWhite(qGreen(c)), onWhite(qRed(c)), 0};
}

}  // namespace

QImage DesignToQImage(const DesignImage& image, EmptySlots emptySlots) {
  if (!image.IsValid()) return {};
  const int w = image.GetWidth(), h = image.GetHeight();
  if (image.IsIndexed()) {
    QImage out(w, h, QImage::Format_Indexed8);
    QList<QRgb> table(kPaletteSize);
    for (int i = 0; i < kPaletteSize; ++i) {
      const RgbQuad q = image.GetPaletteColor(i);
      table[i] = emptySlots == EmptySlots::kSeeThrough && q.reserved == kDisabledReserved
                     ? qRgba(0, 0, 0, 0)
                     : qRgb(q.red, q.green, q.blue);
    }
    out.setColorTable(table);
    // Copies w bytes, not a whole line, because QImage pads its lines to 4 bytes: 5 knots take 8.
    for (int y = 0; y < h; ++y) std::memcpy(out.scanLine(h - 1 - y), image.RawRow(y), size_t(w));
    out.setDotsPerMeterX(image.GetXDPM());
    out.setDotsPerMeterY(image.GetYDPM());
    return out;
  }
  QImage out(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    const uint8_t* src = image.RawRow(y);
    auto* dst = reinterpret_cast<QRgb*>(out.scanLine(h - 1 - y));
    for (int x = 0; x < w; ++x) dst[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
  }
  out.setDotsPerMeterX(image.GetXDPM());
  out.setDotsPerMeterY(image.GetYDPM());
  return out;
}

bool QImageToDesign(const QImage& picture, Transparency transparency, DesignImage& image) {
  if (picture.isNull()) return false;
  const int w = picture.width(), h = picture.height();
  if (picture.format() == QImage::Format_Indexed8) {
    if (!image.Create(w, h, 8)) return false;
    const QList<QRgb> table = picture.colorTable();
    for (int i = 0; i < int(table.size()) && i < kPaletteSize; ++i)
      image.SetPaletteColor(i, Knot(table[i], transparency, true));
    // An empty colour table still counts as one colour, and entries past kPaletteSize are dropped.
    image.SetNumColors(std::clamp(int(table.size()), 1, kPaletteSize));
    for (int y = 0; y < h; ++y)
      std::memcpy(image.RawRow(y), picture.constScanLine(h - 1 - y), size_t(w));
  } else {
    if (!image.Create(w, h, 24)) return false;
    // ARGB32 is not premultiplied, which Knot needs; premultiplied values would have alpha applied
    // twice.
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
      const auto* src = reinterpret_cast<const QRgb*>(argb.constScanLine(h - 1 - y));
      uint8_t* dst = image.RawRow(y);
      for (int x = 0; x < w; ++x) {
        const RgbQuad q = Knot(src[x], transparency, false);
        dst[3 * x] = q.blue;
        dst[3 * x + 1] = q.green;
        dst[3 * x + 2] = q.red;
      }
    }
  }
  // A picture without a resolution leaves the one the design already has.
  if (picture.dotsPerMeterX() > 0) image.SetXDPM(picture.dotsPerMeterX());
  if (picture.dotsPerMeterY() > 0) image.SetYDPM(picture.dotsPerMeterY());
  // Comes last, once palette and knots are both in place.
  if (image.IsIndexed()) image.RebuildColorCard();
  return true;
}

}  // namespace nilgo
