// The canvas, its commands and its dialogs, driven without a screen.
#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/canvas/demo_view.h"
#include "app/canvas/design_actions.h"
#include "app/dialogs/dimensions_dialog.h"
#include "app/dialogs/settings_sheet.h"
#include "app/edit/clipboard_commands.h"
#include "app/edit/qimage_convert.h"
#include "core/edit/floating_layer.h"
#include "core/model/canvas_geometry.h"
#include "core/settings/carpet_settings.h"
#include "core/settings/folders.h"
#include "core/util/prompt.h"
#include "recording_prompt.h"
#include "scripted_dialogs.h"

using namespace nilgo;
using nilgo::testing::RecordingPrompt;

namespace {

// The alpha byte is 0xFF because the tests compare this with QImage::pixel and qRgb values, which
// are opaque.
constexpr QRgb kGridGrey = 0xFF323232;

// A design whose knot (x, y) has palette index (x + 2y) mod 5, five distinct colours.
std::unique_ptr<DesignImage> Pattern(int w, int h) {
  // Going one knot sideways changes the index by 1 and one knot up changes it by 2, so a frame or
  // paste that is off by one knot in either direction shows a wrong colour. Knot (3, 4) gets (3 +
  // 8) mod 5 = 1.
  auto image = std::make_unique<DesignImage>();
  image->Create(w, h, 8);
  const uint32_t colors[5] = {MakeColor(200, 30, 30), MakeColor(240, 230, 200),
                              MakeColor(20, 40, 120), MakeColor(30, 130, 60),
                              MakeColor(230, 180, 40)};
  for (int i = 0; i < 5; ++i) image->SetPaletteColorValue(i, colors[i]);
  image->SetNumColors(5);
  // Row 0 is the bottom row of the rug, so the index formula counts y upward as well.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image->RawRow(y)[x] = uint8_t((x + 2 * y) % 5);
  image->SetXDPM(657);
  image->SetYDPM(657);
  image->RebuildColorCard();
  return image;
}

// Takes y from the bottom, as the design does, while QImage counts from the top: at zoom 1 and no
// scroll, window row p of a design h knots high is compared with y = h - 1 - p.
QRgb KnotRgb(const DesignImage& image, int x, int y) {
  const RgbQuad q = image.GetPaletteColor(image.GetPixelIndex(x, y));
  return qRgb(q.red, q.green, q.blue);
}

// Runs action on the modal dialog once it is open.
void WhenModalOpens(std::function<void(QDialog*)> action) {
  // Must be called before the function that opens the dialog, because that function blocks. The
  // zero timer waits for an event loop, and the first one to run is the dialog's own, by which
  // time the dialog is the active modal widget.
  QTimer::singleShot(0, [action] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    action(dialog);
  });
}

}  // namespace

// Qt Test runs the private slots below one by one, initTestCase first. Each test builds its own
// document and view through NewDoc and NewView, and then drives the view by direct calls, sent
// events or a callback waiting for a modal dialog.
class CanvasTest : public QObject {
  Q_OBJECT

  nilgo::testing::ScriptedDialogs dialogs_;  // answers every dialog the windows ask

 private:
  std::unique_ptr<CDemoDoc> NewDoc(int w, int h) {
    auto doc = std::make_unique<CDemoDoc>();
    doc->SetBackground(Pattern(w, h));
    return doc;
  }
  // The view works on the caller's document without owning it, so the tests declare the document
  // first and the view, destroyed in reverse order, goes before it.
  std::unique_ptr<CDemoView> NewView(CDemoDoc* doc, QSize size = {320, 240}) {
    auto view = std::make_unique<CDemoView>(doc);
    view->resize(size);
    view->show();
    // Lets the pending show and resize events run, so that the viewport and scroll bars have their
    // real sizes before a test reads them.
    QCoreApplication::processEvents();
    return view;
  }

 private slots:
  void initTestCase() {
    QVERIFY(dataDir_.isValid());
    // Set before the first test, so that whatever looks up the data folder later finds the
    // temporary one and leaves the user's own files alone.
    qputenv("NILGO_DATA_DIR", dataDir_.path().toUtf8());
  }

  void knotUnderAPointAtSeveralZoomsAndScrolls() {
    auto doc = NewDoc(100, 80);
    auto view = NewView(doc.get());
    int x = -1, y = -1;
    QVERIFY(view->KnotAt({0, 0}, &x, &y));
    QCOMPARE(x, 0);
    QCOMPARE(y, 79);  // the top-left pixel shows the top row
    // The last pixel of the design, (99, 79), belongs to the last column and to row 79 - 79 = 0.
    QVERIFY(view->KnotAt({99, 79}, &x, &y));
    QCOMPARE(y, 0);
    QVERIFY(!view->KnotAt({100, 10}, &x, &y));  // right of the design

    view->SetZoom(8);
    // The scroll position is in window pixels at the current zoom, not in knots: at zoom 8, (16,
    // 24) hides two columns and three rows.
    view->SetScrollPosition({16, 24});
    QCOMPARE(view->ScrollPosition(), QPoint(16, 24));
    QVERIFY(view->KnotAt({5, 5}, &x, &y));
    QCOMPARE(x, 2);       // (5 + 16) / 8
    QCOMPARE(y, 79 - 3);  // rows counted from the bottom: trunc(29 / 8) = 3 from the top
    // The way back from knot to window: column 2 starts at 2 * 8 - 16 = 0, and row 76, the fourth
    // from the top, at 3 * 8 - 24 = 0.
    QCOMPARE(view->KnotCellOnWindow(2, 76), QRect(0, 0, 8, 8));

    view->SetZoom(1.25);
    view->SetScrollPosition({0, 0});
    // With a fractional zoom the knot is found by truncating: 12 / 1.25 = 9.6 gives 9, where
    // rounding would give the next knot.
    QVERIFY(view->KnotAt({12, 12}, &x, &y));
    QCOMPARE(x, 9);
    QCOMPARE(y, 79 - 9);
  }

  void zoomStopsOneStepPastItsLimits() {
    auto doc = NewDoc(20, 20);
    auto view = NewView(doc.get());
    QSignalSpy zoomed(view.get(), &CDemoView::ZoomChanged);
    view->SetZoom(16);
    view->ZoomIn();
    // One step is a factor of 1.25: 16 * 1.25 = 20. A step is still allowed from 16 but not from
    // 20.
    QCOMPARE(view->Zoom(), 20.0);
    QVERIFY(!view->CanZoomIn());
    view->ZoomIn();
    QCOMPARE(view->Zoom(), 20.0);
    // One signal for SetZoom and one for the first ZoomIn; the refused step sends none.
    QCOMPARE(zoomed.count(), 2);

    view->SetZoom(0.13);
    // WheelZoom works around the last mouse position, so it is set first. At this zoom the design
    // is under 3 pixels wide, so the point (5, 5) lies outside it, and the zoom must still step.
    view->SetLastMouse({5, 5});
    view->WheelZoom(false);
    // The same step downward: 0.13 / 1.25 = 0.104.
    QCOMPARE(view->Zoom(), 0.104);
    QVERIFY(!view->CanZoomOut());
    view->WheelZoom(false);
    QCOMPARE(view->Zoom(), 0.104);
  }

  void wheelZoomKeepsTheKnotUnderThePointer() {
    auto doc = NewDoc(400, 300);
    auto view = NewView(doc.get());
    view->SetZoom(2);
    view->SetScrollPosition({100, 80});
    const QPoint mouse(150, 100);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Column (150 + 100) / 2 = 125, and (100 + 80) / 2 = 90 rows from the top, so y = 299 - 90 =
    // 209.
    QVERIFY(view->KnotAt(mouse, &x0, &y0));
    view->SetLastMouse(mouse);
    view->WheelZoom(true);
    QCOMPARE(view->Zoom(), 2.5);
    QVERIFY(view->KnotAt(mouse, &x1, &y1));
    // For column 125 to stay under pixel 150 at zoom 2.5, the horizontal scroll has to move from
    // 100 to between 162.5 and 165.
    QCOMPARE(x1, x0);
    QCOMPARE(y1, y0);
  }

  // One wheel notch on a large carpet moves a few rows, less than the window shows, at any
  // zoom; so does a click on a scroll bar's arrow.
  void aWheelNotchMovesAFewRowsOfTheWindow() {
    auto doc = NewDoc(4000, 6000);
    auto view = NewView(doc.get(), {800, 600});
    for (const double zoom : {1.0, 8.0, 20.0}) {
      view->SetZoom(zoom);
      view->SetScrollPosition({0, 0});
      const int page = view->viewport()->height();
      // An angle of -120 is one notch of an ordinary wheel, turned toward the user. The pixel
      // delta is left empty, as with a mouse that reports no pixels.
      QWheelEvent notch(QPointF(100, 100), view->viewport()->mapToGlobal(QPointF(100, 100)),
                        QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
      // sendEvent delivers at once, so the new scroll position can be read on the next line.
      QApplication::sendEvent(view->viewport(), &notch);
      const int moved = view->ScrollPosition().y();
      QCOMPARE(moved, ScrollLine(page, zoom));
      // The comparison with ScrollLine would also hold if ScrollLine itself gave 0 or a whole
      // page, so the distance is bounded here on its own: on a page of 600 pixels it must stay
      // under 120, fewer than 6 rows at zoom 20.
      QVERIFY2(moved > 0 && moved * 5 < page, qPrintable(QString::number(moved)));
      QCOMPARE(std::fmod(moved, zoom), 0.0);  // whole rows
      QCOMPARE(view->ScrollPosition().x(), 0);
      QVERIFY(view->verticalScrollBar()->singleStep() < page);
      // Up again, and sideways with Shift.
      QWheelEvent back(QPointF(100, 100), view->viewport()->mapToGlobal(QPointF(100, 100)),
                       QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
      QApplication::sendEvent(view->viewport(), &back);
      QCOMPARE(view->ScrollPosition().y(), 0);
      QWheelEvent side(QPointF(100, 100), view->viewport()->mapToGlobal(QPointF(100, 100)),
                       QPoint(), QPoint(0, -120), Qt::NoButton, Qt::ShiftModifier,
                       Qt::NoScrollPhase, false);
      QApplication::sendEvent(view->viewport(), &side);
      // With Shift the same vertical notch scrolls sideways, by a step worked out from the page's
      // width instead of its height. Comparing the whole point also shows that the rows stayed
      // where they were.
      QCOMPARE(view->ScrollPosition(), QPoint(ScrollLine(view->viewport()->width(), zoom), 0));
    }
  }

  void sizeOrZoomHintRefitsAndKeepsTheScrollInProportion() {
    auto doc = NewDoc(1000, 800);
    auto view = NewView(doc.get(), {220, 170});
    const QSize page = view->viewport()->size();
    // The range of a scroll bar is the design's size in pixels less the page, so its end brings
    // the last knot to the window's edge.
    QCOMPARE(view->horizontalScrollBar()->maximum(), 1000 - page.width());
    QCOMPARE(view->verticalScrollBar()->maximum(), 800 - page.height());
    view->SetScrollPosition({100, 50});
    view->SetZoom(2);
    QCOMPARE(view->horizontalScrollBar()->maximum(), 2000 - page.width());
    // The scroll position is scaled with the zoom, from (100, 50) to twice that, so the same knot
    // stays at the top-left corner.
    QCOMPARE(view->ScrollPosition(), QPoint(200, 100));
    // A design that now fits scrolls back to 0.
    view->SetZoom(0.125);
    // At zoom 0.125 the design is 125 by 100 pixels, smaller than the page both ways, which leaves
    // nothing to scroll.
    QCOMPARE(view->ScrollPosition(), QPoint(0, 0));
    QCOMPARE(view->horizontalScrollBar()->maximum(), 0);

    // A change of size through the document refits too.
    view->SetZoom(1);
    doc->Background()->Resample(300, 200);
    // Resample changes the image alone; the view refits its scroll bars when the document sends
    // this hint. The new 300 by 200 knots still exceed the window both ways, so the page size read
    // at the start holds.
    doc->UpdateAllViews(kHintSizeOrZoom);
    QCOMPARE(view->horizontalScrollBar()->maximum(), 300 - page.width());
  }

  void frameAtZoomOneAndEightWithTheGrid() {
    auto doc = NewDoc(60, 40);
    auto view = NewView(doc.get());
    const DesignImage& d = *doc->Background();
    const QRect all = view->viewport()->rect();

    QImage frame = view->RenderFrame(all);
    QCOMPARE(frame.pixel(0, 0), KnotRgb(d, 0, 39));
    QCOMPARE(frame.pixel(7, 39), KnotRgb(d, 7, 0));
    // Around the design: the hatched background (white or grey 191).
    const QRgb around = frame.pixel(100, 100);
    // Either colour is accepted, so the check does not depend on where the hatching falls at this
    // point.
    QVERIFY(around == qRgb(255, 255, 255) || around == qRgb(191, 191, 191));

    view->SetGridOverlay(true);
    frame = view->RenderFrame(all);
    QCOMPARE(frame.pixel(10, 5), kGridGrey);         // every tenth column
    QCOMPARE(frame.pixel(5, 5), KnotRgb(d, 5, 34));  // the others merge at zoom 1
    QCOMPARE(frame.pixel(25, 40 - 10), kGridGrey);   // row 10's lower edge, y = (H - 10) * zoom
    // Window row 29 shows y = 39 - 29 = 10, so the line above lies on the first pixel row of the
    // knot below it, row 9.
    QCOMPARE(frame.pixel(25, 40 - 11), KnotRgb(d, 25, 10));  // the pixel row above it

    view->SetZoom(8);
    frame = view->RenderFrame(all);
    QCOMPARE(frame.pixel(8, 4), kGridGrey);           // column 1's left edge
    // Pixel 12 is in column 12 / 8 = 1, four pixels past the cell's left edge and so clear of the
    // grid line.
    QCOMPARE(frame.pixel(12, 4), KnotRgb(d, 1, 39));  // inside the cell
    QCOMPARE(frame.pixel(12, 8), kGridGrey);          // the top row's lower edge
    QCOMPARE(frame.pixel(12, 12), KnotRgb(d, 1, 38));
    view->SetGridOverlay(false);
    frame = view->RenderFrame(all);
    // Without the grid, the pixel that held the line shows its knot again, so grid lines are drawn
    // over the cells and do not widen them.
    QCOMPARE(frame.pixel(8, 4), KnotRgb(d, 1, 39));
    QCOMPARE(frame.pixel(15, 15), KnotRgb(d, 1, 38));
  }

  void floatingLayerTransparencyInTheFrame() {
    auto doc = NewDoc(30, 20);
    auto view = NewView(doc.get());
    DesignImage layer;
    layer.Create(4, 2, 8);
    layer.SetPaletteColorValue(0, MakeColor(1, 2, 3));
    // A layer knot is see-through when its palette entry has this special colour. Index 0, which
    // the untouched knots keep, is an ordinary colour.
    layer.SetPaletteColorValue(1, kDisabledColor);
    layer.SetNumColors(2);
    layer.RawRow(0)[0] = 1;  // bottom-left knot of the layer is transparent
    layer.RebuildColorCard();
    // Scroll 0, 0 puts the layer at the top-left of the window. It covers window rows 0 and 1, so
    // its bottom-left knot lies at pixel (0, 1), over background row 19 - 1 = 18.
    PasteAsFloatingLayer(*doc, std::move(layer), 0, 0, view->Zoom());
    const QImage frame = view->RenderFrame(view->viewport()->rect());
    QCOMPARE(frame.pixel(1, 0), qRgb(1, 2, 3));
    QCOMPARE(frame.pixel(0, 1), KnotRgb(*doc->Background(), 0, 18));  // seen through
    QCOMPARE(frame.pixel(5, 1), KnotRgb(*doc->Background(), 5, 18));  // beside the layer
    // The arrow keys move the layer by one knot.
    view->setFocus();
    QTest::keyClick(view.get(), Qt::Key_Right);
    QTest::keyClick(view.get(), Qt::Key_Down);
    QCOMPARE(doc->Slot(1).offsetX, 1);
    // Offsets count from the bottom: a layer 2 high at the top of 20 rows starts at 18, and moving
    // it down by one gives 17.
    QCOMPARE(doc->Slot(1).offsetY, 20 - 2 - 1);
  }

  void copyAndPasteRoundTripThroughTheClipboard() {
    auto source = NewDoc(12, 9);
    RecordingPrompt prompt;
    QVERIFY(CopyDesign(*source, prompt));
    QVERIFY(prompt.messages.empty());
    // This object belongs to the clipboard and is gone once other data is set, so everything
    // needed from it is read before that.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data->hasFormat("application/x-nilgo-design-image"));
    QVERIFY(data->hasImage());
    QVERIFY(data->hasFormat(kSvgMimeType));
    // The other forms are made when asked for.
    QCOMPARE(qvariant_cast<QImage>(data->imageData()).size(), QSize(12, 9));
    QVERIFY(data->data(kBmpMimeType).startsWith("BM"));
    QVERIFY(data->data(kSvgMimeType).contains("<svg"));
    QVERIFY(ClipboardHasPicture());

    auto target = NewDoc(40, 30);
    auto view = NewView(target.get());
    QCOMPARE(PasteIntoDesign(*target, view->ScrollPosition(), view->Zoom()),
             PasteOutcome::FloatingLayer);
    QVERIFY(HasFloatingLayer(*target));
    QCOMPARE(target->activeLayer, 1);
    QCOMPARE(target->Slot(1).offsetX, 0);
    // The layer's bottom row is row 21 of the target, which is why the comparison after the merge
    // starts at 21.
    QCOMPARE(target->Slot(1).offsetY, 30 - 9);  // at the top-left corner of the view
    QVERIFY(MergeFloatingLayer(*target));
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 12; ++x)
        QCOMPARE(KnotRgb(*target->Background(), x, 21 + y), KnotRgb(*source->Background(), x, y));

    // A bare BMP keeps its palette.
    auto* bmp = new QMimeData;
    // The bytes are copied out of the old clipboard data before setMimeData replaces it. The
    // clipboard then owns the new object, so the test does not delete it.
    bmp->setData(kBmpMimeType, data->data(kBmpMimeType));
    QGuiApplication::clipboard()->setMimeData(bmp);
    QCOMPARE(PasteIntoDesign(*target, {0, 0}, 1.0), PasteOutcome::FloatingLayer);
    QVERIFY(target->Slot(1).image->IsIndexed());
    QCOMPARE(target->Slot(1).image->GetWidth(), 12);
    QVERIFY(DiscardFloatingLayer(*target));

    // Another program's picture: only image data.
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(qRgb(200, 30, 30));
    picture.setPixel(0, 0, qRgb(0, 0, 0));  // black is see-through in a pasted picture
    auto* foreign = new QMimeData;
    foreign->setImageData(picture);
    QGuiApplication::clipboard()->setMimeData(foreign);
    QCOMPARE(PasteIntoDesign(*target, {0, 0}, 1.0), PasteOutcome::FloatingLayer);
    const DesignImage& layer = *target->Slot(1).image;
    QCOMPARE(layer.GetWidth(), 3);
    // QImage pixel (0, 0) is at the top, and the layer counts rows from the bottom, so in a
    // picture 2 high the black pixel is knot (0, 1).
    QVERIFY(IsTransparentLayerPixel(layer, 0, 1));
    QVERIFY(!IsTransparentLayerPixel(layer, 1, 1));
    QVERIFY(DiscardFloatingLayer(*target));

    // A vector picture alone replaces the design, undoably.
    auto* vector = new QMimeData;
    vector->setData(kSvgMimeType,
                    "<svg xmlns='http://www.w3.org/2000/svg' width='7' height='5'>"
                    "<rect x='0' y='0' width='3' height='5' fill='#00ff00'/></svg>");
    QGuiApplication::clipboard()->setMimeData(vector);
    QCOMPARE(PasteIntoDesign(*target, {0, 0}, 1.0), PasteOutcome::ReplacedDesign);
    QCOMPARE(target->Background()->GetWidth(), 7);
    QCOMPARE(target->Background()->GetBpp(), 24);
    // The rectangle covers columns 0 to 2, so knot (6, 0) shows what an unpainted part of the
    // drawing becomes: white. The mask drops the top byte, which is not part of the colour.
    QCOMPARE(target->Background()->GetPixelColor(6, 0) & 0xFFFFFF, MakeColor(255, 255, 255));
    QVERIFY(target->Undo());
    QCOMPARE(target->Background()->GetWidth(), 40);
  }

  void commandsFollowTheActiveDesign() {
    auto doc = NewDoc(20, 10);
    auto view = NewView(doc.get());
    CDemoView* active = view.get();
    QWidget window;
    CarpetSettings settings;
    // The actions ask this function for the current view instead of keeping one, and it captures
    // the variable by reference, so assigning to active later switches the design they work on.
    DesignActions actions(
        &window, [&] { return active; }, &settings, dialogs_);
    QCOMPARE(actions.EditActions().size(), 4);
    QCOMPARE(actions.ImageActions().size(), 6);
    QCOMPARE(actions.ZoomActions().size(), 4);
    QCOMPARE(actions.LayerActions().size(), 2);
    QVERIFY(!actions.UndoAction()->isEnabled());
    QVERIFY(actions.CopyAction()->isEnabled());
    QVERIFY(!actions.MergeLayerAction()->isEnabled());
    QCOMPARE(actions.CopyAction()->shortcuts().size(), 2);

    actions.CopyAction()->trigger();
    actions.PasteAction()->trigger();
    QVERIFY(HasFloatingLayer(*doc));
    QVERIFY(actions.MergeLayerAction()->isEnabled());
    QVERIFY(!actions.CopyAction()->isEnabled());  // not while the layer floats
    actions.MergeLayerAction()->trigger();
    QVERIFY(!HasFloatingLayer(*doc));
    QVERIFY(actions.UndoAction()->isEnabled());
    // The number in the text counts the steps that can be undone: pasting and merging together
    // make one.
    QVERIFY(actions.UndoAction()->text().contains("(1)"));

    actions.ImageActions()[1]->trigger();  // mirror
    QVERIFY(actions.UndoAction()->text().contains("(2)"));
    actions.UndoAction()->trigger();
    QVERIFY(actions.RedoAction()->isEnabled());

    actions.GridAction()->trigger();
    QVERIFY(view->GridOverlay());
    QVERIFY(actions.GridAction()->isChecked());

    active = nullptr;
    // Assigning null to active notifies nobody, so the actions have to be told to look again.
    actions.UpdateAvailability();
    QVERIFY(!actions.UndoAction()->isEnabled());
    QVERIFY(actions.PasteAction()->isEnabled());
    QVERIFY(!actions.ZoomActions()[0]->isEnabled());
  }

  void dimensionsDialogBindsItsBoxesToTheState() {
    WhenModalOpens([](QDialog* dialog) {
      auto* density = dialog->findChild<QLineEdit*>("density");
      auto* unit = dialog->findChild<QComboBox*>("unit");
      auto* widthCm = dialog->findChild<QLineEdit*>("widthCm");
      QVERIFY(density && unit && widthCm);
      QCOMPARE(density->text(), QString("46"));
      QCOMPARE(widthCm->text(), QString("152.00"));
      // Selects the old text so that the typed digits replace it instead of being added to 46.
      density->selectAll();
      QTest::keyClicks(density, "40");
      QCOMPARE(density->text(), QString("40"));
      // 1000 / 571 is 1.7513 metres; the box shows it rounded to whole centimetres, with two
      // decimals.
      QCOMPARE(widthCm->text(), QString("175.00"));  // 1000 knots at 571 per metre
      unit->setCurrentIndex(3);
      // Setting the index from code does not send activated, which Qt keeps for a user's choice,
      // so the test sends it itself.
      emit unit->activated(3);
      QCOMPARE(density->text(), QString("571"));
      unit->setCurrentIndex(6);
      emit unit->activated(6);
      // 1000 / 571 = 1.751, the millimetres one knot takes. Changing the unit rewrites the text,
      // while the density itself stays 571, as the confirmed state shows below.
      QCOMPARE(density->text(), QString("1.751"));
      dialog->accept();
    });
    const std::optional<DimensionsDialogState> confirmed =
        RunDimensionsDialog(dialogs_, nullptr, NewDesignState());
    QVERIFY(confirmed);
    QCOMPARE(confirmed->Density(), 571u);
    QCOMPARE(confirmed->Width(), 1000);

    WhenModalOpens([](QDialog* dialog) { dialog->reject(); });
    QVERIFY(!RunDimensionsDialog(dialogs_, nullptr, NewDesignState()));

    WhenModalOpens([](QDialog* dialog) {
      const QList<QSpinBox*> boxes = dialog->findChildren<QSpinBox*>();
      QCOMPARE(boxes.size(), 4);
      dialog->accept();
    });
    const std::optional<BorderWidths> border = RunBorderDialog(nullptr);
    QVERIFY(border);
    // The dialog was accepted untouched, so these are the widths it starts with.
    QCOMPARE(border->left, 10);
    QCOMPARE(border->right, 20);
    QCOMPARE(border->top, 15);
    QCOMPARE(border->bottom, 15);
  }

  void settingsSheetStoresTheGeneralPageOnConfirmation() {
    CarpetSettings settings;
    WhenModalOpens([](QDialog* dialog) {
      auto* pages = dialog->findChild<QTabWidget*>("pages");
      QVERIFY(pages);
      QCOMPARE(pages->count(), 8);
      // The sheet opens on the page asked for, here the last of the eight.
      QCOMPARE(pages->currentIndex(), 7);
      dialog->findChild<QComboBox*>("autosavePeriod")->setCurrentIndex(5);
      dialog->findChild<QSpinBox*>("jpegQuality")->setValue(80);
      dialog->accept();
    });
    QVERIFY(ShowSettingsSheet(dialogs_, nullptr, settings, kSettingsPageGeneral));
    QCOMPARE(settings.m_AutosavePeriod, 5);
    QCOMPARE(settings.m_optJpegQuality, 80.0);

    WhenModalOpens([](QDialog* dialog) {
      dialog->findChild<QComboBox*>("autosavePeriod")->setCurrentIndex(0);
      dialog->reject();
    });
    QVERIFY(!ShowSettingsSheet(dialogs_, nullptr, settings, kSettingsPageGeneral));
    // The cancelled sheet had been set to 0, yet the 5 confirmed before is still there: the boxes
    // reach the settings on confirmation alone.
    QCOMPARE(settings.m_AutosavePeriod, 5);
  }

  // "چاپ مشخصات" on the colour card's page, changed alone, is taken when the sheet is
  // confirmed, as every other field is, and dropped when it is cancelled.
  void settingsSheetTakesThePalettePagesPrintPropertiesAlone() {
    const struct {
      int before;
      bool confirm;
      // The box is clicked once in each case, so confirming turns 1 into 0 or 0 into 1, and
      // cancelling leaves the value as it was.
      int after;
    } cases[] = {{1, true, 0}, {0, true, 1}, {1, false, 1}, {0, false, 0}};
    for (const auto& k : cases) {
      CarpetSettings settings;
      settings.PrintPropertiesInPalette = k.before;
      const CarpetSettings untouched = settings;
      // A failed check inside the callback leaves just the callback, so this flag shows afterwards
      // that it got as far as the click.
      bool clicked = false;
      // Capturing by reference is sound here because the callback runs inside ShowSettingsSheet
      // below, while this round's variables still exist.
      WhenModalOpens([&](QDialog* dialog) {
        auto* pages = dialog->findChild<QTabWidget*>("pages");
        QCOMPARE(pages->currentIndex(), int(kSettingsPagePalette));
        auto* box = dialog->findChild<QCheckBox*>("printPropertiesInPalette");
        QVERIFY(box);
        QVERIFY(box->isVisible());
        QCOMPARE(box->isChecked(), k.before == 1);
        box->click();
        clicked = true;
        // The sheet's own buttons, so that confirming runs every page's checks first.
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        QVERIFY(buttons);
        const auto role = k.confirm ? QDialogButtonBox::AcceptRole : QDialogButtonBox::RejectRole;
        for (QAbstractButton* b : buttons->buttons())
          if (buttons->buttonRole(b) == role) b->click();
        QVERIFY(!dialog->isVisible());
      });
      QCOMPARE(ShowSettingsSheet(dialogs_, nullptr, settings, kSettingsPagePalette), k.confirm);
      QVERIFY(clicked);
      QCOMPARE(settings.PrintPropertiesInPalette, k.after);
      // Nothing else moved.
      settings.PrintPropertiesInPalette = untouched.PrintPropertiesInPalette;
      QVERIFY(settings == untouched);
    }
  }

  void automaticSaveGoesToTheRecoveryFolder() {
    auto doc = NewDoc(10, 10);
    doc->autosaveName = "rug_autosave12345.bmp";
    auto view = NewView(doc.get());
    CarpetSettings settings;
    settings.m_AutosavePeriod = 1;  // five minutes
    view->SetSettings(&settings);
    QVERIFY(!view->AutosaveTick(301));  // the first tick past the period starts the clock
    QVERIFY(!view->AutosaveTick(500));
    // The clock started at 301 seconds: at 500 only 199 have passed, and at 602 it is 301, more
    // than the 300 of the period.
    QVERIFY(view->AutosaveTick(602));
    const std::string saved = AutoRecoverFolder() + doc->autosaveName;
    QVERIFY(std::filesystem::exists(saved));
    view.reset();  // a view closed normally leaves no recovery copy
    QVERIFY(!std::filesystem::exists(saved));
  }

  void timersOfTheView() {
    auto doc = NewDoc(10, 10);
    auto view = NewView(doc.get());
    QCOMPARE(view->BlinkColor(), qRgb(255, 0, 0));
    view->SetMaskBlink(true);
    // The steps are called by hand and no event loop runs between them, so the view's own timers
    // cannot add a step and the expected values are exact.
    view->StepBlink();
    QCOMPARE(view->BlinkColor(), qRgb(0, 255, 255));
    view->SetMaskBlink(false);
    QCOMPARE(view->BlinkColor(), qRgb(255, 0, 0));

    // The outline is closed: its last point repeats the first.
    doc->selection.outline = {{1, 1}, {5, 1}, {5, 5}, {1, 5}, {1, 1}};
    view->StartOutlineAnimation();
    QVERIFY(view->OutlineAnimating());
    view->StepOutlineAnimation();
    QCOMPARE(view->AntsPhase(), 1);
    // A refit without a selection stops the animation.
    doc->selection.Clear();
    doc->UpdateAllViews(kHintSizeOrZoom);
    QVERIFY(!view->OutlineAnimating());

    std::vector<DesignImage> frames;
    frames.push_back(*Pattern(10, 10));
    frames.push_back(*Pattern(10, 10));
    // Marks frame 0 with a colour of its own, so that the document's background shows below which
    // frame it holds.
    frames[0].SetPaletteColorValue(0, MakeColor(1, 1, 1));
    view->SetAnimationFrames(std::move(frames), true);
    QVERIFY(view->AnimationPlaying());
    QCOMPARE(view->AnimationFrame(), 1);
    view->StepAnimation();
    // With two frames the step after frame 1 wraps round to 0, and stepping also puts that frame
    // into the document as its background.
    QCOMPARE(view->AnimationFrame(), 0);
    QCOMPARE(doc->Background()->GetPaletteColorValue(0) & 0xFFFFFF, MakeColor(1, 1, 1));
    view->SetAnimationPlaying(false);
    QVERIFY(!view->AnimationPlaying());
  }

 private:
  // Lives as long as the test object, so the folder stays through all the tests and is removed
  // with its contents at the end.
  QTemporaryDir dataDir_;
};

// Creates the QApplication that the widgets and the clipboard need, then runs the tests. The moc
// file is included after it because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(CanvasTest)
#include "canvas_test.moc"
