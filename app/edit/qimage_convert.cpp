#include "edit/qimage_convert.h"

#include <algorithm>
#include <cstring>

namespace nilgo {

QImage DesignToQImage(const DesignImage& image) {
  if (!image.IsValid()) return {};
  const int w = image.GetWidth(), h = image.GetHeight();
  if (image.IsIndexed()) {
    QImage out(w, h, QImage::Format_Indexed8);
    QList<QRgb> table(kPaletteSize);
    for (int i = 0; i < kPaletteSize; ++i) {
      const RgbQuad q = image.GetPaletteColor(i);
      table[i] = q.reserved == kDisabledReserved ? qRgba(0, 0, 0, 0) : qRgb(q.red, q.green, q.blue);
    }
    out.setColorTable(table);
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

bool QImageToDesign(const QImage& picture, DesignImage& image) {
  if (picture.isNull()) return false;
  const int w = picture.width(), h = picture.height();
  if (picture.format() == QImage::Format_Indexed8) {
    if (!image.Create(w, h, 8)) return false;
    const QList<QRgb> table = picture.colorTable();
    for (int i = 0; i < int(table.size()) && i < kPaletteSize; ++i) {
      const QRgb c = table[i];
      image.SetPaletteColor(
          i, qAlpha(c) == 0 ? QuadFromColor(kDisabledColor)
                            : RgbQuad{uint8_t(qBlue(c)), uint8_t(qGreen(c)), uint8_t(qRed(c)), 0});
    }
    image.SetNumColors(std::max(1, int(table.size())));
    for (int y = 0; y < h; ++y)
      std::memcpy(image.RawRow(y), picture.constScanLine(h - 1 - y), size_t(w));
  } else {
    if (!image.Create(w, h, 24)) return false;
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
      const auto* src = reinterpret_cast<const QRgb*>(argb.constScanLine(h - 1 - y));
      uint8_t* dst = image.RawRow(y);
      for (int x = 0; x < w; ++x) {
        const QRgb c = qAlpha(src[x]) == 0 ? 0 : src[x];
        dst[3 * x] = uint8_t(qBlue(c));
        dst[3 * x + 1] = uint8_t(qGreen(c));
        dst[3 * x + 2] = uint8_t(qRed(c));
      }
    }
  }
  if (picture.dotsPerMeterX() > 0) image.SetXDPM(picture.dotsPerMeterX());
  if (picture.dotsPerMeterY() > 0) image.SetYDPM(picture.dotsPerMeterY());
  if (image.IsIndexed()) image.RebuildColorCard();
  return true;
}

}  // namespace nilgo
