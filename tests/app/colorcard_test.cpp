// The colour-card window driven without a screen: swatch clicks by tool, rows dragged to a new
// place, check boxes and ticks.
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QMainWindow>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "app/canvas/demo_view.h"
#include "app/colorcard/card_list.h"
#include "app/colorcard/color_card_window.h"
#include "app/colorcard/color_properties_dialog.h"
#include "app/dialogs/carpet_page.h"
#include "app/common/shell_context.h"
#include "app/widgets/gradient_pane.h"
#include "core/colorcard/card_ops.h"
#include "core/colorcard/card_sort.h"
#include "core/tools/tool_ids.h"
#include "recording_prompt.h"
#include "scripted_dialogs.h"

using namespace nilgo;
using nilgo::testing::RecordingPrompt;

namespace {

// Four clearly different colours, so a mixed-up palette index shows as a wrong value. The first
// one's red of 200 is what the card's text for row 0 is checked against.
const uint32_t kColors[4] = {MakeColor(200, 30, 30), MakeColor(240, 230, 200),
                             MakeColor(20, 40, 120), MakeColor(30, 130, 60)};

// A 4 x 3 design whose knot (x, y) has palette index x.
std::unique_ptr<CDemoDoc> Design() {
  // Palette and knots are filled in before RebuildColorCard, so the card starts from the finished
  // picture, and the document takes the image over last.
  auto image = std::make_unique<DesignImage>();
  image->Create(4, 3, 8);
  for (int i = 0; i < 4; ++i) image->SetPaletteColorValue(i, kColors[i]);
  image->SetNumColors(4);
  // Each of the three rows reads 0 1 2 3, so every colour covers exactly three knots and no colour
  // is used more than another. The sorting tests below depend on that tie.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) image->RawRow(y)[x] = uint8_t(x);
  image->RebuildColorCard();
  auto doc = std::make_unique<CDemoDoc>();
  doc->SetBackground(std::move(image));
  return doc;
}

// Delivers one mouse event straight to the widget and returns once it is handled, which lets a
// test stop in the middle of a drag. `button` is the one that changed and `buttons` are those
// still held afterwards: a drag move passes NoButton with LeftButton held, a release passes
// LeftButton with NoButton.
void SendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons,
                    Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}

// visualRect answers in viewport coordinates, so the point is meant for events sent to
// list->viewport() and not to the list itself. It depends on the current layout and scroll
// position.
QPoint CellCenter(CICListCtrl* list, int row, int column) {
  return list->visualRect(list->model()->index(row, column)).center();
}

}  // namespace

// Each slot builds its own design and window, so the tests can run in any order. Only dialogs_ is
// shared, and what it recorded carries over from one slot to the next unless it is cleared.
class ColorCardTest : public QObject {
  Q_OBJECT

  nilgo::testing::ScriptedDialogs dialogs_;  // answers every dialog the windows ask
 private slots:
  void listsEveryColourWithItsTexts() {
    auto doc = Design();
    CDlgIC card(doc.get(), nullptr, dialogs_);
    CICListCtrl* list = card.List();
    QCOMPARE(list->rowCount(), 4);
    QCOMPARE(list->columnCount(), 7);
    QCOMPARE(list->horizontalHeaderItem(0)->text(), QString::fromUtf8(kCardColumnName));
    // The texts begin with U+202B, the invisible right-to-left embedding mark, and a comparison
    // without it would fail. Column 1 counts from one, so the colour with index 2 reads 3.
    QCOMPARE(list->item(2, 1)->text(), QChar(0x202B) + QStringLiteral("3"));
    QCOMPARE(list->item(2, 3)->text(), QChar(0x202B) + QStringLiteral("3"));
    QCOMPARE(list->item(0, 4)->text(), QChar(0x202B) + QStringLiteral("200"));
    // The material is set directly on the image, so the card is refreshed by hand before the cell
    // is read. The star is added behind the number: index 1 goes from 2 to 2*.
    doc->Background()->SetColorMaterial(1, 2);
    card.Refresh();
    QCOMPARE(list->item(1, 1)->text(), QChar(0x202B) + QStringLiteral("2*"));
  }

  void swatchClickFollowsTheTool() {
    auto doc = Design();
    ShellContext shell;
    CDlgIC card(doc.get(), &shell, dialogs_);
    // The window has to be laid out and exposed first, because the clicks below are aimed at real
    // cell positions.
    card.resize(400, 300);
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    CICListCtrl* list = card.List();

    // With the picker a click on the swatch in column 2 only reads: colour 2 becomes the shell's
    // active colour.
    shell.SelectTool(kToolColorPicker);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CellCenter(list, 2, 2));
    QCOMPARE(shell.ActiveColor(), kColors[2]);

    // With the tick tool the same swatch column sets the tick in the document's active slot, and
    // the check box in column 0 must follow it. Holding Alt turns the click into the opposite, so
    // the second click on row 1 takes the tick away again.
    shell.SelectTool(kToolColorTick);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CellCenter(list, 1, 2));
    QVERIFY(doc->ActiveSlot().ticked[1]);
    QCOMPARE(list->item(1, 0)->checkState(), Qt::Checked);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::AltModifier, CellCenter(list, 1, 2));
    QVERIFY(!doc->ActiveSlot().ticked[1]);

    // With the pen the active colour is written into the clicked palette entry, so entry 0 becomes
    // (1, 2, 3) and its red text changes from 200 to 1. This changes the design, which is why it
    // must also be undoable.
    shell.SetActiveColor(MakeColor(1, 2, 3));
    shell.SelectTool(kToolPen);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CellCenter(list, 0, 2));
    QCOMPARE(doc->Background()->GetPaletteColorValue(0), MakeColor(1, 2, 3));
    QCOMPARE(list->item(0, 4)->text(), QChar(0x202B) + QStringLiteral("1"));
    QVERIFY(doc->CanUndo());
  }

  void draggedRowMovesInTheCardList() {
    auto doc = Design();
    CDlgIC card(doc.get(), nullptr, dialogs_);
    card.resize(400, 300);
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    CICListCtrl* list = card.List();
    QWidget* port = list->viewport();
    // Both points are taken before anything moves and are used again for the cancelled drag
    // further down. That works because they name places in the list, whichever colours stand
    // there.
    const QPoint from = CellCenter(list, 0, 0), to = CellCenter(list, 2, 0);
    SendMouse(port, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    SendMouse(port, QEvent::MouseMove, from + QPoint(0, 4), Qt::NoButton, Qt::LeftButton);
    SendMouse(port, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    // The target is already known while the button is held; the card list itself is only compared
    // after the release.
    QCOMPARE(list->DropTarget(), 2);
    SendMouse(port, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    // Colour 0 is lifted out of {0, 1, 2, 3}, leaving {1, 2, 3}, and put back at place 2, which
    // gives {1, 2, 0, 3}.
    QCOMPARE(doc->ColorCardList(), (std::vector<int>{1, 2, 0, 3}));
    // The row must carry its colour along: the palette index stored in the name cell of row 2 is
    // now 0, so rows and palette indexes no longer agree from here on.
    QCOMPARE(list->item(2, 0)->data(kCardIndexRole).toInt(), 0);
    // The drop ends the list's own press too: the next plain click selects its row alone.
    QTest::mouseClick(port, Qt::LeftButton, {}, CellCenter(list, 3, 1));
    const QModelIndexList selected = list->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.front().row(), 3);

    // Escape cancels a drag: nothing moves.
    SendMouse(port, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    SendMouse(port, QEvent::MouseMove, CellCenter(list, 3, 0), Qt::NoButton, Qt::LeftButton);
    // The key goes to the list while the button is still down, so the release that follows belongs
    // to a drag already given up. Had it dropped, colour 1 would have gone from row 0 to row 3 and
    // the list would read {2, 0, 3, 1}.
    QTest::keyClick(list, Qt::Key_Escape);
    SendMouse(port, QEvent::MouseButtonRelease, CellCenter(list, 3, 0), Qt::LeftButton,
              Qt::NoButton);
    QCOMPARE(doc->ColorCardList(), (std::vector<int>{1, 2, 0, 3}));
  }

  // The check boxes, and with them the tick menu's strip, sit at the name column's leading
  // edge: the right one in a right-to-left window. The menu acts on the row under the pointer.
  void tickStripFollowsTheLayoutDirection() {
    // Each direction gets a new document and window, so the signal counts below start from zero in
    // both passes.
    for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
      auto doc = Design();
      CDlgIC card(doc.get(), nullptr, dialogs_);
      card.setLayoutDirection(direction);
      card.resize(500, 300);
      card.show();
      QVERIFY(QTest::qWaitForWindowExposed(&card));
      CICListCtrl* list = card.List();
      QWidget* port = list->viewport();
      // Only which menu is wanted is looked at here; the menus themselves would wait for a user.
      QObject::disconnect(list, &CICListCtrl::TickMenuWanted, &card, nullptr);
      QObject::disconnect(list, &CICListCtrl::CardMenuWanted, &card, nullptr);
      // The disconnects above name the card as receiver, so they cut only its slots. The spies are
      // connected afterwards and still count every signal the list sends.
      QSignalSpy ticks(list, &CICListCtrl::TickMenuWanted);
      QSignalSpy menus(list, &CICListCtrl::CardMenuWanted);
      const QRect name = list->visualRect(list->model()->index(1, 0));
      const bool rtl = direction == Qt::RightToLeft;
      // Column 0 is the first column in either direction, but a right-to-left layout puts it at
      // the right end of the viewport. This makes sure the direction really took effect before the
      // edges are tried.
      QCOMPARE(name.right() > port->width() / 2, rtl);
      // Four pixels inside the leading edge: measured back from the right side in a right-to-left
      // window, forward from the left side otherwise.
      const QPoint boxes(rtl ? name.right() - 4 : name.left() + 4, name.center().y());
      SendMouse(port, QEvent::MouseButtonPress, boxes, Qt::RightButton, Qt::RightButton);
      SendMouse(port, QEvent::MouseButtonRelease, boxes, Qt::RightButton, Qt::NoButton);
      QCOMPARE(ticks.count(), 1);
      // The signal's first argument is the row under the pointer, here row 1, and nothing had been
      // selected beforehand.
      QCOMPARE(ticks.front().front().toInt(), 1);
      // The name's far side is the card menu's.
      const QPoint text(rtl ? name.left() + 4 : name.right() - 4, name.center().y());
      SendMouse(port, QEvent::MouseButtonPress, text, Qt::RightButton, Qt::RightButton);
      SendMouse(port, QEvent::MouseButtonRelease, text, Qt::RightButton, Qt::NoButton);
      // The tick count staying at one matters as much as the new card menu: one right click may
      // ask for one menu only.
      QCOMPARE(ticks.count(), 1);
      QCOMPARE(menus.count(), 1);
    }
  }

  void heldButtonScrollsAtTheEdges() {
    // 25 pixels at the top scroll up, 2 at the bottom scroll down, elsewhere nothing.
    const int cases[][3] = {{0, 100, -1}, {24, 100, -1}, {25, 100, 0}, {97, 100, 0},
                            {98, 100, 1}, {99, 100, 1}};
    // Each case is pointer height, viewport height and expected step. The function is static, so
    // the exact borders are tried without a window: 24 is the last pixel of the upper band, and
    // 98, which is 100 - 2, the first of the lower one.
    for (const auto& c : cases) QCOMPARE(CICListCtrl::EdgeScrollStep(c[0], c[1]), c[2]);

    auto doc = Design();
    CDlgIC card(doc.get(), nullptr, dialogs_);
    card.resize(400, 100);  // shorter than its rows, so the list can scroll
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    CICListCtrl* list = card.List();
    QWidget* port = list->viewport();
    QScrollBar* bar = list->verticalScrollBar();
    // Room for the header and two of the four rows, so there is something to scroll to. The scroll
    // bar's range follows only once the layout has been redone, hence the wait for a maximum above
    // zero.
    list->setFixedHeight(list->horizontalHeader()->height() + 2 * list->rowHeight(0));
    QTRY_VERIFY(bar->maximum() > 0);
    const QPoint from = CellCenter(list, 0, 0);
    SendMouse(port, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // The last pixel row lies in the two-pixel lower band. No further mouse event is sent after
    // this one, so the list has to keep scrolling by itself while the button is held.
    SendMouse(port, QEvent::MouseMove, QPoint(from.x(), port->height() - 1), Qt::NoButton,
              Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(bar->value() > 0, 2000);
    SendMouse(port, QEvent::MouseButtonRelease, QPoint(from.x(), port->height() - 1),
              Qt::LeftButton, Qt::NoButton);
    // The position is read right after the release and again three scroll intervals later;
    // scrolling that was still going would have had time to move the bar.
    const int stopped = bar->value();
    QTest::qWait(3 * CICListCtrl::kEdgeScrollMs);
    QCOMPARE(bar->value(), stopped);  // released: no more scrolling
  }

  void maskColourChangeFollowsTheCardToggle() {
    auto doc = Design();
    CDemoView view(doc.get());
    const QRgb red = qRgb(255, 0, 0);
    QCOMPARE(view.BlinkColor(), red);
    ToggleMaskBlink(*doc);  // the card's "تغییر رنگ ماسک"
    // The colour changes with time after the toggle, so this polls for it. Switching off is
    // compared without a wait, because red has to be back as soon as the toggle returns.
    QTRY_VERIFY_WITH_TIMEOUT(view.BlinkColor() != red, 2000);
    ToggleMaskBlink(*doc);
    QCOMPARE(view.BlinkColor(), red);  // switched off: back to red
  }

  void checkBoxesAreTicks() {
    auto doc = Design();
    CDlgIC card(doc.get(), nullptr, dialogs_);
    CICListCtrl* list = card.List();
    // Sorting by usage first gives the tick something to reset: below, the sort key has to fall
    // back to None. All counts are equal, so row 3 still shows colour 3 after the sort.
    card.ClickHeader(kCardColumnCountIndex);
    QCOMPARE(card.SortState().key, CardSortKey::Usage);
    // Setting the item's check state is what a user's click on the box comes down to. It must
    // reach both the tick flags and the list of active colours, which then holds just index 3.
    list->item(3, 0)->setCheckState(Qt::Checked);
    QVERIFY(doc->ActiveSlot().ticked[3]);
    QCOMPARE(doc->ActiveSlot().activeColors, (std::vector<int32_t>{3}));
    QCOMPARE(card.SortState().key, CardSortKey::None);
    list->item(3, 0)->setCheckState(Qt::Unchecked);
    QVERIFY(!doc->ActiveSlot().ticked[3]);

    // A tick made elsewhere reaches the check boxes through the document.
    TickAllRows(*doc);
    // Lets the event loop run once, so that an update posted by the document has reached the check
    // boxes before they are read.
    QTest::qWait(1);
    for (int r = 0; r < 4; ++r) QCOMPARE(list->item(r, 0)->checkState(), Qt::Checked);
  }

  void headerClickSortsByCount() {
    auto doc = Design();
    doc->SetKnot(0, 0, 3);  // colour 3 now has 4 knots, colour 0 two
    doc->RefreshColorCardList();
    CDlgIC card(doc.get(), nullptr, dialogs_);
    // The counts are now 2, 3, 3 and 4, and a first click sorts them upwards. Colours 1 and 2 tie,
    // so only the two ends of the list are compared.
    card.ClickHeader(kCardColumnCountIndex);
    QCOMPARE(doc->ColorCardList().front(), 0);
    QCOMPARE(doc->ColorCardList().back(), 3);
  }

  void carpetPageWeightFollowsTypingAndRefusesEmptyLots() {
    CarpetSettings settings;
    CarpetPage page;
    page.Load(settings);
    const QString before = page.WeightLabel(0)->text();
    // The label is compared with the text the core computes from the page's own typed values, so
    // the page cannot show a weight by some rule of its own.
    CarpetSettingsPage typed = page.Typed();
    QCOMPARE(before, QString::fromStdString(typed.KnotWeightText(0)));
    // The largest lot weight is the last box of the page.
    page.findChildren<QLineEdit*>().last()->setText(QStringLiteral("0"));
    RecordingPrompt prompt;
    // Store is given a copy and must return false. The single message shows that the zero in the
    // last box, and no other field, caused the refusal.
    CarpetSettings stored = settings;
    QVERIFY(!page.Store(stored, prompt));
    QCOMPARE(prompt.messages, (std::vector<std::string>{kMaxPlateSizeRefusal}));
  }

  void spectrumClicksFollowTheCoreRules() {
    ShellContext shell;
    shell.SetActiveColor(MakeColor(0, 0, 255));
    CDlgGradient pane(&shell);
    const int pegs = pane.Gradient().PegCount();
    // Positions run from 0.0 to 1.0. A left click between the ends adds a peg, whereas one at 0.0
    // gives the start the active colour, blue.
    pane.OnLeftClick(0.3, false);
    QCOMPARE(pane.Gradient().PegCount(), pegs + 1);
    pane.OnLeftClick(0.0, false);
    QCOMPARE(pane.Gradient().StartColor(), MakeColor(0, 0, 255));
    // The right button works the other way round: it takes the colour at the clicked place, here
    // the end's, into the shell as the active colour.
    pane.OnRightClick(1.0);
    QCOMPARE(shell.ActiveColor(), pane.Gradient().EndColor());
    QVERIFY(!pane.RemoveButton()->isEnabled());
  }

  // A peg picked in the strip shows its own colour in the box, not a lightened one, and
  // follows the pointer when dragged.
  void spectrumPegShowsItsColourAndDrags() {
    // Picking and dragging a peg are exercised without a shell, so none is passed.
    CDlgGradient pane(nullptr);
    pane.resize(220, 420);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    const uint32_t olive = MakeColor(109, 146, 0);
    pane.Gradient().SetPeg(0, olive, 0.5);
    GradientStrip* strip = pane.Strip();
    // The middle of the peg column, which takes up the last kPegColumn pixels at the strip's right
    // side.
    const int x = strip->width() - GradientStrip::kPegColumn / 2;
    const QPoint peg(x, strip->YOf(0.5)), lower(x, strip->YOf(0.8));
    SendMouse(strip, QEvent::MouseButtonPress, peg, Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(pane.Gradient().Selected(), 0);
    CSmallColorBox* box = pane.SelectedColorBox();
    QCOMPARE(box->Color(), std::optional<uint32_t>(olive));
    // Color() alone would not notice a tint added while painting, so the box is rendered and its
    // centre pixel compared with the plain olive.
    const QImage shown = box->grab().toImage();
    QCOMPARE(shown.pixelColor(shown.rect().center()), QColor(109, 146, 0));

    SendMouse(strip, QEvent::MouseMove, lower, Qt::NoButton, Qt::LeftButton);
    SendMouse(strip, QEvent::MouseButtonRelease, lower, Qt::LeftButton, Qt::NoButton);
    // Compared as pixels and not as 0.8: the pointer stands on whole pixels, so the position read
    // back from it can differ slightly from the number that placed it.
    QCOMPARE(strip->YOf(pane.Gradient().Peg(0).position), lower.y());
    QCOMPARE(pane.Gradient().Peg(0).color, olive);
    // Released: moving on leaves it where it is.
    SendMouse(strip, QEvent::MouseMove, peg, Qt::NoButton, Qt::NoButton);
    QCOMPARE(strip->YOf(pane.Gradient().Peg(0).position), lower.y());
  }

  // The colour-properties dialog's own buttons read as the program's other dialogs do.
  void propertiesButtonsArePersian() {
    auto doc = Design();
    // A colour has to be marked as selected before the dialog is built, since the dialog is handed
    // the document in its constructor.
    doc->ActiveSlot().listSelected[0] = 1;
    CDlgColorProperties dialog(*doc, CarpetSettings{});
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    QVERIFY(buttons);
    QCOMPARE(buttons->button(QDialogButtonBox::Ok)->text(), QString::fromUtf8("تایید"));
    QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8("لغو"));
  }

  // F1 inside the card opens the card's page, even under a window whose F1 opens the first page.
  void f1InTheCardOpensItsHelpPage() {
    auto doc = Design();
    QMainWindow window;
    auto* programHelp = new QAction(&window);
    programHelp->setShortcut(QKeySequence(Qt::Key_F1));
    window.addAction(programHelp);
    int programHelpShown = 0;
    connect(programHelp, &QAction::triggered, &window, [&] { ++programHelpShown; });
    auto* card = new CDlgIC(doc.get(), nullptr, dialogs_);
    // The window takes ownership of the card, hence the plain new. The document is declared before
    // the window and so is destroyed after it, which keeps it alive for as long as the card uses
    // it.
    window.setCentralWidget(card);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Earlier slots may have left entries in the shared record, and the comparison below expects
    // the help request to be the only one.
    dialogs_.asked.clear();
    // The key is meant to arrive where a user's would, in the focused list. Both the card and the
    // window's action want F1 here, and the counter shows that the action stayed silent.
    card->List()->setFocus();
    QTest::keyClick(card->List(), Qt::Key_F1);
    QCOMPARE(dialogs_.asked, QStringList{QStringLiteral("help ") + QString::fromUtf8(kColorCardHelpTopic)});
    QCOMPARE(programHelpShown, 0);
  }
};

// Supplies main() with a QApplication and runs the slots. The generated moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(ColorCardTest)
#include "colorcard_test.moc"
