/*
 * Moves designs between a document and the system clipboard. A copy is wrapped in a mime object
 * that stores the program's own form at once and builds the other forms when they are requested.
 * Reading tries the forms in kClipFormOrder and takes the first that is both present and decodes,
 * so a form that fails falls through to the next. The form taken decides what a paste does: a
 * drawing replaces the design, the others become a floating layer. A paste ends by clearing the
 * selection and updating the views, even when nothing was pasted.
 */
#include "app/edit/clipboard_commands.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QMimeData>
#include <QPainter>
#include <QSvgGenerator>
#include <cmath>
#include <memory>
#include <span>

#include "app/edit/qimage_convert.h"
#include "core/edit/clip_data.h"
#include "core/edit/floating_layer.h"
#include "core/imaging/image_serial.h"
#include "core/model/demo_doc.h"
#include "core/util/prompt.h"

namespace nilgo {

namespace {

// The span borrows the array's storage. A temporary array, as in ReadForm, lives just until the
// end of the full expression, so the span must not be kept beyond the call it is passed to.
std::span<const uint8_t> Bytes(const QByteArray& data) {
  return {reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size())};
}

QByteArray ByteArray(const std::vector<uint8_t>& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

QByteArray SvgOf(const QImage& picture) {
  QByteArray svg;
  QBuffer buffer(&svg);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator generator;
  generator.setOutputDevice(&buffer);
  generator.setSize(picture.size());
  // View box and size are equal, so one SVG unit is one pixel of the picture.
  generator.setViewBox(QRect(QPoint(0, 0), picture.size()));
  QPainter painter(&generator);
  painter.drawImage(0, 0, picture);
  // The generator completes the document when painting ends, so this has to come before svg is
  // returned.
  painter.end();
  return svg;
}

// Two selections are cleared: the document's own, and the one held by the background design. The
// first goes even when there is no background or its selection is not valid.
void ClearSelection(CDemoDoc& doc) {
  doc.selection.Clear();
  DesignImage* design = doc.Background();
  if (!design || !design->SelectionIsValid()) return;
  design->SelectionDelete();
  if (design->IsIndexed()) design->RebuildColorCard();
}

// Looks only at what data advertises and decodes nothing, so a true result does not promise that
// ReadForm will succeed.
bool HasForm(const QMimeData& data, ClipForm form) {
  switch (form) {
    case ClipForm::kDesignImage:
      return data.hasFormat(kDesignImageMimeType);
    case ClipForm::kBitmap:
      return data.hasFormat(kBmpMimeType);
    case ClipForm::kPicture:
      return data.hasImage();
    case ClipForm::kDrawing:
      return data.hasFormat(kSvgMimeType);
  }
  return false;
}

// Transparency matters only to forms that arrive as a QImage. A drawing is already rendered on
// opaque white, so no transparent pixels are left in it. The error text stays here; callers see
// false and go on to the next form.
bool ReadForm(const QMimeData& data, ClipForm form, Transparency transparency,
              DesignImage& picture) {
  std::string error;
  switch (form) {
    case ClipForm::kDesignImage:
      return ReadClipBytes(form, Bytes(data.data(kDesignImageMimeType)), picture, error);
    case ClipForm::kBitmap:
      return ReadClipBytes(form, Bytes(data.data(kBmpMimeType)), picture, error);
    case ClipForm::kPicture:
      return QImageToDesign(qvariant_cast<QImage>(data.imageData()), transparency, picture);
    case ClipForm::kDrawing:
      return QImageToDesign(RenderDrawing(data.data(kSvgMimeType)), transparency, picture);
  }
  return false;
}

// The copy in every form the clipboard offers. The program's own form is made at once (it is
// what a paste here takes); the picture, the BMP and the SVG only when someone asks for them,
// since drawing a large design into SVG takes longer than the copy itself.
class CopyMimeData : public QMimeData {
 public:
  explicit CopyMimeData(DesignImage copy) : copy_(std::move(copy)) {
    // Serializes the member, because the parameter has already been moved from.
    setData(kDesignImageMimeType, ByteArray(SerializeDesignImage(copy_)));
  }

  // QMimeData::hasFormat looks in this list. The forms made on demand are never stored with
  // setData, so they would be invisible to other readers if they were not named here.
  QStringList formats() const override {
    return {QString::fromLatin1(kDesignImageMimeType), QStringLiteral("application/x-qt-image"),
            QString::fromLatin1(kBmpMimeType), QString::fromLatin1(kSvgMimeType)};
  }

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
    if (mimeType == QLatin1String("application/x-qt-image")) return Picture();
    if (mimeType == QLatin1String(kBmpMimeType)) return ByteArray(ClipBmpFile(copy_));
    if (mimeType == QLatin1String(kSvgMimeType)) return SvgOf(Picture());
    // The program's own form ends up here and comes from the bytes stored by the constructor.
    return QMimeData::retrieveData(mimeType, type);
  }

 private:
  const QImage& Picture() const {
    // Converted on the first request and kept, so the picture and the SVG share one conversion.
    // The member is mutable because retrieveData is const.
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
  // The clipboard takes ownership of data here, so success is judged by reading the clipboard back
  // rather than through the old pointer.
  clipboard->setMimeData(data);
  const QMimeData* now = clipboard->mimeData();
  if (!now || !now->hasFormat(kDesignImageMimeType)) {
    prompt.Message(kClipboardRefusedMessage);
    return false;
  }
  return true;
}

std::optional<ClipForm> ReadClipPicture(const QMimeData& data, Transparency transparency,
                                        DesignImage& picture) {
  for (ClipForm form : kClipFormOrder)
    if (HasForm(data, form) && ReadForm(data, form, transparency, picture)) return form;
  return std::nullopt;
}

std::unique_ptr<DesignImage> NewDesignFromMimeData(const QMimeData* data) {
  auto image = std::make_unique<DesignImage>();
  if (!data || !ReadClipPicture(*data, Transparency::kWhite, *image)) return nullptr;
  return image;
}

PasteOutcome PasteMimeData(CDemoDoc& doc, const QMimeData& data, QPoint scroll, double zoom) {
  PasteOutcome outcome = PasteOutcome::Nothing;
  DesignImage picture;
  const std::optional<ClipForm> form = ReadClipPicture(data, Transparency::kMark, picture);
  if (form && *form != ClipForm::kDrawing) {
    PasteAsFloatingLayer(doc, std::move(picture), scroll.x(), scroll.y(), zoom);
    outcome = PasteOutcome::FloatingLayer;
  } else if (form) {
    PasteAsDesign(doc, std::move(picture));
    outcome = PasteOutcome::ReplacedDesign;
  }
  // Runs after the paste, so it acts on whichever background the paste left in the document.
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

// Checks presence alone, so a paste can still end in Nothing when the form does not decode.
bool ClipboardHasPicture(const QMimeData* data) {
  if (!data) return false;
  for (ClipForm form : kClipFormOrder)
    if (HasForm(*data, form)) return true;
  return false;
}

bool ClipboardHasPicture() { return ClipboardHasPicture(QGuiApplication::clipboard()->mimeData()); }

}  // namespace nilgo
