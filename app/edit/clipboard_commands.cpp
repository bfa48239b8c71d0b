#include "edit/clipboard_commands.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QMimeData>
#include <QPainter>
#include <QSvgGenerator>
#include <QSvgRenderer>
#include <cmath>
#include <memory>
#include <span>

#include "edit/clip_data.h"
#include "edit/floating_layer.h"
#include "edit/image_serial.h"
#include "edit/qimage_convert.h"
#include "model/demo_doc.h"
#include "util/prompt.h"

namespace nilgo {

namespace {

constexpr int kBmpFileHeaderBytes = 14;

std::span<const uint8_t> Bytes(const QByteArray& data) {
  return {reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size())};
}

// A BMP file is the packed bitmap behind a 14-byte file header that says where the rows start.
QByteArray BmpFile(const std::vector<uint8_t>& dib) {
  if (dib.size() < 40) return {};
  const uint32_t headerSize =
      uint32_t(dib[0]) | uint32_t(dib[1]) << 8 | uint32_t(dib[2]) << 16 | uint32_t(dib[3]) << 24;
  const uint32_t bitCount = uint32_t(dib[14]) | uint32_t(dib[15]) << 8;
  uint32_t colors = uint32_t(dib[32]) | uint32_t(dib[33]) << 8 | uint32_t(dib[34]) << 16 |
                    uint32_t(dib[35]) << 24;
  if (colors == 0 && bitCount <= 8) colors = 1u << bitCount;
  const uint32_t offset = kBmpFileHeaderBytes + headerSize + colors * 4;
  const uint32_t total = kBmpFileHeaderBytes + uint32_t(dib.size());
  QByteArray file(kBmpFileHeaderBytes, '\0');
  auto put32 = [&](int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = char((v >> (8 * i)) & 0xFF);
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, total);
  put32(10, offset);
  file.append(reinterpret_cast<const char*>(dib.data()), qsizetype(dib.size()));
  return file;
}

QByteArray SvgOf(const QImage& picture) {
  QByteArray svg;
  QBuffer buffer(&svg);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator generator;
  generator.setOutputDevice(&buffer);
  generator.setSize(picture.size());
  generator.setViewBox(QRect(QPoint(0, 0), picture.size()));
  QPainter painter(&generator);
  painter.drawImage(0, 0, picture);
  painter.end();
  return svg;
}

void ClearSelection(CDemoDoc& doc) {
  doc.selection.Clear();
  DesignImage* design = doc.Background();
  if (!design || !design->SelectionIsValid()) return;
  design->SelectionDelete();
  if (design->IsIndexed()) design->RebuildColorCard();
}

bool PictureFromMime(const QMimeData& data, DesignImage& picture) {
  std::string error;
  if (data.hasFormat(kDesignImageMimeType) &&
      DeserializeDesignImage(Bytes(data.data(kDesignImageMimeType)), picture, error))
    return true;
  if (data.hasFormat(kBmpMimeType)) {
    const QByteArray bmp = data.data(kBmpMimeType);
    if (bmp.size() > kBmpFileHeaderBytes && bmp.startsWith("BM") &&
        FromDib(Bytes(bmp).subspan(kBmpFileHeaderBytes), picture, error)) {
      if (picture.IsIndexed()) picture.RebuildColorCard();
      return true;
    }
  }
  if (data.hasImage()) return QImageToDesign(qvariant_cast<QImage>(data.imageData()), picture);
  return false;
}

// A vector picture is drawn on white at its own size, as a true-colour picture.
bool RenderSvg(const QByteArray& svg, DesignImage& picture) {
  QSvgRenderer renderer(svg);
  if (!renderer.isValid()) return false;
  const QSize size = renderer.defaultSize();
  if (size.isEmpty()) return false;
  QImage canvas(size, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  QPainter painter(&canvas);
  renderer.render(&painter);
  painter.end();
  return QImageToDesign(canvas, picture);
}

// The copy in every form the clipboard offers. The program's own form is made at once (it is
// what a paste here takes); the picture, the BMP and the SVG only when someone asks for them,
// since drawing a large design into SVG takes longer than the copy itself.
class CopyMimeData : public QMimeData {
 public:
  explicit CopyMimeData(DesignImage copy) : copy_(std::move(copy)) {
    const std::vector<uint8_t> own = SerializeDesignImage(copy_);
    setData(kDesignImageMimeType,
            QByteArray(reinterpret_cast<const char*>(own.data()), qsizetype(own.size())));
  }

  QStringList formats() const override {
    return {QString::fromLatin1(kDesignImageMimeType), QStringLiteral("application/x-qt-image"),
            QString::fromLatin1(kBmpMimeType), QString::fromLatin1(kSvgMimeType)};
  }

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
    if (mimeType == QLatin1String("application/x-qt-image")) return Picture();
    if (mimeType == QLatin1String(kBmpMimeType)) return BmpFile(ToDib(copy_));
    if (mimeType == QLatin1String(kSvgMimeType)) return SvgOf(Picture());
    return QMimeData::retrieveData(mimeType, type);
  }

 private:
  const QImage& Picture() const {
    if (picture_.isNull()) picture_ = DesignToQImage(copy_);
    return picture_;
  }

  DesignImage copy_;
  mutable QImage picture_;
};

}  // namespace

QMimeData* MakeCopyMimeData(const CDemoDoc& doc) {
  DesignImage copy = MakeCopyImage(doc);
  if (!copy.IsValid()) return nullptr;
  return new CopyMimeData(std::move(copy));
}

bool CopyDesign(const CDemoDoc& doc, Prompt& prompt) {
  QMimeData* data = MakeCopyMimeData(doc);
  if (!data) return false;
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setMimeData(data);
  const QMimeData* now = clipboard->mimeData();
  if (!now || !now->hasFormat(kDesignImageMimeType)) {
    prompt.Message(kClipboardRefusedMessage);
    return false;
  }
  return true;
}

PasteOutcome PasteMimeData(CDemoDoc& doc, const QMimeData& data, QPoint scroll, double zoom) {
  PasteOutcome outcome = PasteOutcome::Nothing;
  DesignImage picture;
  if (PictureFromMime(data, picture)) {
    PasteAsFloatingLayer(doc, std::move(picture), scroll.x(), scroll.y(), zoom);
    outcome = PasteOutcome::FloatingLayer;
  } else if (data.hasFormat(kSvgMimeType) && RenderSvg(data.data(kSvgMimeType), picture)) {
    // The design is replaced as a whole, so it can be had back with one undo; a layer still
    // floating over the old design has nothing left to lie on.
    DiscardFloatingLayer(doc);
    doc.RecordUndoSnapshot();
    doc.SetBackground(std::make_unique<DesignImage>(std::move(picture)));
    doc.SetModifiedFlag();
    outcome = PasteOutcome::ReplacedDesign;
  }
  ClearSelection(doc);
  doc.UpdateAllViews(outcome == PasteOutcome::ReplacedDesign ? kHintSizeOrZoom : kHintAll);
  return outcome;
}

PasteOutcome PasteIntoDesign(CDemoDoc& doc, QPoint scroll, double zoom) {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data) {
    ClearSelection(doc);
    doc.UpdateAllViews(kHintAll);
    return PasteOutcome::Nothing;
  }
  return PasteMimeData(doc, *data, scroll, zoom);
}

bool ClipboardHasPicture() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data && (data->hasFormat(kDesignImageMimeType) || data->hasImage() ||
                  data->hasFormat(kBmpMimeType) || data->hasFormat(kSvgMimeType));
}

}  // namespace nilgo
