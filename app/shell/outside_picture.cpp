/*
 * Turns pictures from other programs into design images: 8-bit with their palette when they are
 * indexed and opaque, otherwise 24-bit over white. Clipboard data is tried as the program's own
 * format first, then as a bitmap, then as SVG drawn into a bitmap, and the last two share the same
 * conversion. A null result means there was no picture or it could not be converted.
 */
#include "shell/outside_picture.h"

#include <QMimeData>
#include <QPainter>
#include <QSvgRenderer>
#include <span>
#include <string>

#include "edit/clip_data.h"
#include "edit/image_serial.h"

namespace nilgo {

namespace {

const QString kSvgType = QStringLiteral("image/svg+xml");

// The caller must pass Format_Indexed8, as pixels are copied as single bytes. The indices stay
// unchanged, so palette entry i must remain colour i; entries past kPaletteSize are dropped.
std::unique_ptr<DesignImage> FromIndexed(const QImage& picture) {
  auto image = std::make_unique<DesignImage>();
  if (!image->Create(picture.width(), picture.height(), 8)) return nullptr;
  const QList<QRgb> table = picture.colorTable();
  for (int i = 0; i < table.size() && i < kPaletteSize; ++i)
    image->SetPaletteColorValue(i, MakeColor(qRed(table[i]), qGreen(table[i]), qBlue(table[i])));
  image->SetNumColors(int(std::min<qsizetype>(table.size(), kPaletteSize)));
  const int h = picture.height();
  for (int y = 0; y < h; ++y) {
    const uchar* src = picture.constScanLine(h - 1 - y);  // design rows run bottom-up
    std::copy_n(src, picture.width(), image->RawRow(y));
  }
  return image;
}

std::unique_ptr<DesignImage> FromTrueColor(const QImage& picture) {
  QImage flat(picture.size(), QImage::Format_RGB888);
  // Transparent parts take on this white when the picture is painted over it.
  flat.fill(Qt::white);
  {
    // The inner block ends the painter before the pixels of flat are read.
    QPainter painter(&flat);
    painter.drawImage(0, 0, picture);
  }
  auto image = std::make_unique<DesignImage>();
  if (!image->Create(flat.width(), flat.height(), 24)) return nullptr;
  const int w = flat.width(), h = flat.height();
  for (int y = 0; y < h; ++y) {
    const uchar* src = flat.constScanLine(h - 1 - y);
    uint8_t* dst = image->RawRow(y);
    for (int x = 0; x < w; ++x) {  // stored blue, green, red
      dst[3 * x] = src[3 * x + 2];
      dst[3 * x + 1] = src[3 * x + 1];
      dst[3 * x + 2] = src[3 * x];
    }
  }
  return image;
}

}  // namespace

std::unique_ptr<DesignImage> DesignImageFromPicture(const QImage& picture) {
  if (picture.isNull()) return nullptr;
  // An indexed picture with transparent colours goes the true-colour way, where it is blended with
  // white.
  if (picture.format() == QImage::Format_Indexed8 && !picture.hasAlphaChannel())
    return FromIndexed(picture);
  return FromTrueColor(picture);
}

// This looks at the offered formats without decoding them, so DesignImageFromClipboard can still
// return null after a true here.
bool ClipboardHasPicture(const QMimeData* data) {
  return data && (data->hasFormat(QString::fromLatin1(kDesignImageMimeType)) || data->hasImage() ||
                  data->hasFormat(kSvgType));
}

std::unique_ptr<DesignImage> DesignImageFromClipboard(const QMimeData* data) {
  if (!data) return nullptr;
  if (data->hasFormat(QString::fromLatin1(kDesignImageMimeType))) {
    const QByteArray bytes = data->data(QString::fromLatin1(kDesignImageMimeType));
    auto image = std::make_unique<DesignImage>();
    std::string error;
    // If the program's own data cannot be read, the error text is dropped and the other formats
    // get their turn.
    if (DeserializeDesignImage(
            std::span(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())),
            *image, error))
      return image;
  }
  if (data->hasImage()) return DesignImageFromPicture(qvariant_cast<QImage>(data->imageData()));
  if (data->hasFormat(kSvgType)) {
    QSvgRenderer renderer(data->data(kSvgType));
    if (!renderer.isValid()) return nullptr;
    // An SVG that gives no usable size of its own is drawn at 256 by 256.
    const QSize size = renderer.defaultSize().isValid() ? renderer.defaultSize() : QSize(256, 256);
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    renderer.render(&painter);
    // Drawing has to be finished before the picture is read. Its RGB32 format then leads to a
    // 24-bit design image.
    painter.end();
    return DesignImageFromPicture(picture);
  }
  return nullptr;
}

}  // namespace nilgo
