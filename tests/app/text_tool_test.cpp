// The text tool without a screen: its dialog over a text record, and the record drawn into
// knots.
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSlider>
#include <QTest>
#include <algorithm>
#include <utility>

#include "../core/fake_prompt.h"
#include "app/dialogs/text_dialog.h"
#include "app/edit/text_knots.h"
#include "small_design.h"

using namespace nilgo;

namespace {

// The same red that MakeSmallDesign adds first after white, so it sits at palette index 1 and
// placed text finds an exact match there. The pixel checks spell it out again as qRgb(200, 0, 0),
// so change them together.
constexpr uint32_t kInk = MakeColor(200, 0, 0);

// A record that draws "HI" in hard-edged ink, background off.
TextRecord InkRecord() {
  TextRecord record;
  record.SetText(u"HI");
  record.font.faceName = "DejaVu Sans";
  record.font.height = 20;
  record.textColor = kInk;
  // Without smoothing a knot is either fully inked or fully transparent, which the exact colour
  // comparisons below depend on.
  record.smoothing = false;
  // With no background box, any pixel whose alpha is not zero must belong to a letter; the tests
  // that count or locate ink rely on this.
  record.backgroundOn = false;
  return record;
}

// The controls that must be enabled and disabled together with the background check box, gathered
// so that a test can check them in one loop.
QList<QWidget*> BackgroundParts(const CDlgText& dialog) {
  return {dialog.BackgroundColorButton(), dialog.OpacitySlider(), dialog.OpacityValue(),
          dialog.RoundingSlider(), dialog.RoundingValue()};
}

}  // namespace

// Qt Test runs each private slot as a separate test. Each one builds its own record, dialog or
// design, so none depends on another having run. The dialogs are never shown: clicks and slider
// values are sent straight to the widgets, and the results are read back from the dialog.
class TextToolTest : public QObject {
  Q_OBJECT

 private slots:
  void dialogShowsTheRecord() {
    TextRecord record;
    record.SetText(u"one\ntwo");
    record.alignment = kTextAlignRight;
    record.backgroundOn = false;
    // The record keeps opacity as a fraction and the slider shows it as a percentage, so 0.35 must
    // appear as 35; cornerRounding is already in the slider's units.
    record.backgroundOpacity = 0.35;
    record.cornerRounding = 20;
    record.smoothing = false;
    CDlgText dialog(record);
    QCOMPARE(dialog.windowTitle(), QString::fromUtf8("درج متن در تصویر"));
    QCOMPARE(dialog.layoutDirection(), Qt::RightToLeft);
    QCOMPARE(dialog.TextBox()->toPlainText(), QStringLiteral("one\ntwo"));
    // Three letters, one line break and three letters make 7. Only the length is compared because
    // QTextCursor returns a line break as a paragraph separator, not as \n.
    QCOMPARE(dialog.TextBox()->textCursor().selectedText().size(), 7);  // all of it
    QCOMPARE(dialog.TextBox()->font().pointSize(), record.font.height);
    QVERIFY(dialog.AlignmentButton(kTextAlignRight)->isChecked());
    QVERIFY(!dialog.AlignmentButton(kTextAlignLeft)->isChecked());
    QVERIFY(!dialog.AlignmentButton(kTextAlignCenter)->isChecked());
    QVERIFY(!dialog.SmoothingBox()->isChecked());
    QCOMPARE(dialog.OpacitySlider()->value(), 35);
    QCOMPARE(dialog.OpacityValue()->text(), QStringLiteral("35%"));
    QCOMPARE(dialog.RoundingSlider()->value(), 20);
    QCOMPARE(dialog.RoundingValue()->text(), QStringLiteral("20%"));

    // The background's controls follow its check box.
    QVERIFY(!dialog.BackgroundBox()->isChecked());
    for (QWidget* part : BackgroundParts(dialog)) QVERIFY(!part->isEnabled());
    dialog.BackgroundBox()->click();
    for (QWidget* part : BackgroundParts(dialog)) QVERIFY(part->isEnabled());
    dialog.BackgroundBox()->click();
    for (QWidget* part : BackgroundParts(dialog)) QVERIFY(!part->isEnabled());
  }

  void slidersHaveTheirSteps() {
    CDlgText dialog{TextRecord{}};
    const QSlider* opacity = dialog.OpacitySlider();
    QCOMPARE(opacity->maximum(), 100);
    QCOMPARE(opacity->tickInterval(), 5);
    QCOMPARE(opacity->tickPosition(), QSlider::TicksBothSides);
    QCOMPARE(opacity->singleStep(), 10);
    QCOMPARE(opacity->pageStep(), 20);
    QCOMPARE(dialog.OpacityValue()->text(), QStringLiteral("0%"));
    const QSlider* rounding = dialog.RoundingSlider();
    QCOMPARE(rounding->maximum(), 50);
    QCOMPARE(rounding->tickInterval(), 5);
    QCOMPARE(rounding->singleStep(), 5);
    QCOMPARE(rounding->pageStep(), 10);
    QCOMPARE(dialog.RoundingValue()->text(), QStringLiteral("25%"));  // the record's default
  }

  void confirmingReturnsTheEditedCopy() {
    TextRecord record;
    record.backgroundOn = false;
    CDlgText dialog(record);
    dialog.TextBox()->setPlainText(QStringLiteral("Kashan"));
    // A click toggles, so the background has to start off in the record for this to turn it on.
    dialog.BackgroundBox()->click();
    dialog.OpacitySlider()->setValue(40);  // as while dragging: value and label follow
    // The slider's 40 comes back as the fraction 0.4; QCOMPARE allows for tiny floating-point
    // differences here.
    QCOMPARE(dialog.Record().backgroundOpacity, 0.4);
    QCOMPARE(dialog.OpacityValue()->text(), QStringLiteral("40%"));
    dialog.RoundingSlider()->setValue(45);
    QCOMPARE(dialog.RoundingValue()->text(), QStringLiteral("45%"));
    dialog.AlignmentButton(kTextAlignLeft)->click();
    dialog.SmoothingBox()->click();
    QFont font(QStringLiteral("DejaVu Sans"), 31);
    font.setBold(true);
    // The font and then the colour are handed in directly, so the test opens no picker.
    dialog.TakeFont(font);
    dialog.TakeBackgroundColor(QColor(1, 2, 3));
    dialog.OkButton()->click();

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const TextRecord& edited = dialog.Record();
    QVERIFY(edited.Text() == u"Kashan");
    QVERIFY(edited.backgroundOn);
    QCOMPARE(edited.cornerRounding, 45);
    QCOMPARE(edited.alignment, int(kTextAlignLeft));
    QVERIFY(!edited.smoothing);
    QCOMPARE(edited.font.height, 31);
    QCOMPARE(edited.font.weight, int(QFont::Bold));
    // A QFont carries no character set, so taking a new font must leave the record's own value
    // alone.
    QCOMPARE(edited.font.charSet, record.font.charSet);
    QCOMPARE(edited.backgroundColor, MakeColor(1, 2, 3));
    QCOMPARE(edited.textColor, record.textColor);
  }

  void cancellingAndTheTextLimit() {
    CDlgText dialog{TextRecord{}};
    // Longer than the limit on purpose: the box must cut the text to exactly kMaxTextUnits.
    dialog.TextBox()->setPlainText(QString(5000, QLatin1Char('a')));
    QCOMPARE(dialog.TextBox()->toPlainText().size(), int(kMaxTextUnits));
    dialog.CancelButton()->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
  }

  void drawsTheTextInItsColour() {
    const QImage image = RenderTextKnots(InkRecord());
    QVERIFY(!image.isNull());
    // A loose range around the font height of 20, since the exact height depends on the font's
    // metrics.
    QVERIFY(image.height() >= 15 && image.height() <= 40);
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        if (qAlpha(p) == 0) continue;
        QCOMPARE(p, qRgb(200, 0, 0));  // no soft edges without smoothing, nothing else drawn
        ++ink;
      }
    // Keeps a fully transparent picture from passing, as the loop above would skip every pixel of
    // it.
    QVERIFY(ink > 20);
    QVERIFY(RenderTextKnots(TextRecord{}).isNull());  // no text, no picture
  }

  // The record's alignment is of the design's own left and right, whatever direction the
  // program and the text run in (Qt mirrors a plain left or right on a right-to-left painter).
  // The program runs right to left; a short Persian line over a long one shows where each line
  // is put.
  void alignsPersianLinesOnTheDesignsOwnSides() {
    const Qt::LayoutDirection direction = QGuiApplication::layoutDirection();
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    // The layout direction belongs to the whole application, and a failing check returns from the
    // slot early; the guard puts the old direction back on either path.
    const auto restore = qScopeGuard([direction] { QGuiApplication::setLayoutDirection(direction); });
    struct Case {
      int alignment;
      const char* side;
    } cases[] = {{kTextAlignRight, "right"}, {kTextAlignLeft, "left"}, {kTextAlignCenter, "centre"}};
    for (const Case& c : cases) {
      TextRecord record = InkRecord();
      record.SetText(u"سلام\nدرود بر شما و همه");
      record.alignment = c.alignment;
      const QImage knots = RenderTextKnots(record);
      QVERIFY(!knots.isNull());
      // The first line's ink lies in the top third, the second's in the bottom third.
      const auto inkColumns = [&knots](int fromRow, int toRow) {
        // Starting from the width and -1 lets the first inked pixel replace both ends; rows
        // without ink return (width, -1).
        int left = knots.width(), right = -1;
        for (int y = fromRow; y < toRow; ++y)
          for (int x = 0; x < knots.width(); ++x)
            if (qAlpha(knots.pixel(x, y)) != 0) {
              left = std::min(left, x);
              right = std::max(right, x);
            }
        return std::pair<int, int>(left, right);
      };
      // For a height of 48 the first line is read from rows 0 to 15 and the second from rows 32 to
      // 47. The middle third is left out, where parts of both lines could mix.
      const auto [shortLeft, shortRight] = inkColumns(0, knots.height() / 3);
      const auto [longLeft, longRight] = inkColumns(2 * knots.height() / 3, knots.height());
      // The short line must span less than half of the long one, otherwise the edges would lie too
      // close together to tell one alignment from another.
      QVERIFY2(shortRight - shortLeft < (longRight - longLeft) / 2, c.side);
      // Knots of slack for the letters' side bearings.
      const int slack = 3;
      // Lines set to one side share that edge. For the centre, left plus right is twice a line's
      // midpoint, so the slack doubles too: columns 10 to 30 and 0 to 41 give 40 and 41, well
      // within 6.
      if (c.alignment == kTextAlignRight)
        QVERIFY2(qAbs(shortRight - longRight) <= slack, c.side);
      else if (c.alignment == kTextAlignLeft)
        QVERIFY2(qAbs(shortLeft - longLeft) <= slack, c.side);
      else
        QVERIFY2(qAbs((shortLeft + shortRight) - (longLeft + longRight)) <= 2 * slack, c.side);
    }
  }

  void backgroundBoxWithRoundingAndTransparency() {
    TextRecord record = InkRecord();
    record.backgroundOn = true;
    record.backgroundColor = MakeColor(0, 80, 160);
    record.cornerRounding = 0;
    const QImage square = RenderTextKnots(record);
    QCOMPARE(square.pixel(0, 0), qRgb(0, 80, 160));
    QCOMPARE(square.pixel(square.width() - 1, square.height() - 1), qRgb(0, 80, 160));

    record.cornerRounding = 50;
    const QImage round = RenderTextKnots(record);
    // Full rounding cuts the corner knot away entirely, while the middle of the top edge still
    // belongs to the box.
    QCOMPARE(qAlpha(round.pixel(0, 0)), 0);
    QCOMPARE(round.pixel(round.width() / 2, 0), qRgb(0, 80, 160));

    record.cornerRounding = 0;
    record.backgroundOpacity = 0.75;  // mostly see-through
    const QImage faint = RenderTextKnots(record);
    // The value works as transparency: 0.75 leaves a quarter of 255, about 64, with one step
    // allowed for rounding.
    QVERIFY(qAbs(qAlpha(faint.pixel(0, 0)) - 64) <= 1);
  }

  void placesTheTextOnTheDesign() {
    std::unique_ptr<CDemoDoc> doc = nilgo::testing::MakeSmallDesign(60, 30);
    DesignImage& image = *doc->Background();
    // MakeSmallDesign's pattern already uses index 1, so it is wiped first; after that, every knot
    // of index 1 comes from the text.
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 60; ++x) image.SetPixelIndex(x, y, 0);  // all white
    nilgo::testing::FakePrompt prompt;
    // Rows of the design count upward, so text placed at (2, 27) runs right from column 2 and down
    // from row 27.
    QVERIFY(PlaceText(*doc, InkRecord(), 2, 27, prompt));
    QVERIFY(prompt.shown.empty());
    // The ink's nearest card colour is the red, index 1; it lies below the top-left knot.
    int red = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 60; ++x) {
        const int index = image.GetPixelIndex(x, y);
        // Hard-edged ink has no blended shades that could match one of the other card colours.
        QVERIFY(index == 0 || index == 1);
        if (index == 1) {
          QVERIFY(x >= 2 && y <= 27);
          ++red;
        }
      }
    QVERIFY(red > 20);
    // The card's own count must agree with the knots just counted, so placing text has to leave
    // the card in step with the image.
    QCOMPARE(image.colorCard[1].knotCount, red);
    QVERIFY(doc->Undo());
  }
};

// Supplies main with the application object that the widgets and font drawing need.
QTEST_MAIN(TextToolTest)
#include "text_tool_test.moc"
