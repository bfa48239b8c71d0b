// The coded-map entry window without a screen: the keypad keys taken before the fields, the
// commits by the focused field, the question asked inside the window while the main window
// waits disabled, the help key, and the command of the main window with its keypad star.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/codedmap/coded_map_entry_window.h"
#include "app/codedmap/coded_map_texts.h"
#include "app/print/print_window_texts.h"
#include "app/shell/demo_app.h"
#include "app/shell/design_window.h"
#include "app/shell/main_frame.h"
#include "app/shell/shell_texts.h"
#include "core/codedmap/coded_map_entry.h"
#include "core/print/print_texts.h"
#include "core/edit/floating_layer.h"
#include "headless_app.h"
#include "recording_prompt.h"
#include "scripted_dialogs.h"

using namespace nilgo;

namespace {

// 6 knots, 3 rows, five colours; row 2 holds colour 3 at knots 2 and 3.
std::unique_ptr<CDemoDoc> Design(const QString& folder) {
  // The design is built so that each typed number is one above the stored one. Row 2 is RawRow(1),
  // knots 2 and 3 are its elements 1 and 2, and colour 3 is palette index 2. RowKnots therefore
  // reads row 2 as "022000" before any entry.
  auto image = std::make_unique<DesignImage>();
  image->Create(6, 3, 8);
  for (int i = 0; i < 5; ++i) image->SetPaletteColorValue(i, MakeColor(40 * i, 200 - 30 * i, 90));
  image->RawRow(1)[1] = image->RawRow(1)[2] = 2;
  auto doc = std::make_unique<CDemoDoc>();
  doc->SetBackground(std::move(image));
  doc->title = "entry";
  // The path lies in the test's own temporary folder; this function writes no bitmap there.
  doc->path = (folder + QStringLiteral("/entry.bmp")).toStdString();
  return doc;
}

// Takes the row as it is typed, counted from 1, and returns one character per knot holding the
// palette index. One digit is enough because the design uses indices 0 to 4 only: colour 5 shows
// as '4'.
std::string RowKnots(const CDemoDoc& doc, int row) {
  std::string knots;
  for (int x = 0; x < doc.Background()->GetWidth(); ++x)
    knots += char('0' + doc.Background()->GetPixelIndex(x, row - 1));
  return knots;
}

// The keypad modifier is all that tells these keys from the same characters on the main keyboard.
void Keypad(QWidget* to, Qt::Key key) { QTest::keyClick(to, key, Qt::KeypadModifier); }

// Sends plain ASCII digits only; digits of other scripts go through TypeUnicode.
void Type(QWidget* to, const char* digits) { QTest::keyClicks(to, QString::fromLatin1(digits)); }

// Types text a keyboard of another layout gives, one key event per character.
void TypeUnicode(QWidget* to, const QString& text) {
  // QTest::keyClicks passes its characters through Latin-1 and would lose these digits, so the
  // events are built by hand. The character travels as the event's text, which is what a line edit
  // inserts.
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key(c.unicode()), Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key(c.unicode()), Qt::NoModifier, QString(c));
    QApplication::sendEvent(to, &press);
    QApplication::sendEvent(to, &release);
  }
}

// Runs check while the window waits on its question, then answers with key.
void WhileAsking(CDlgInportCode& window, std::function<void()> check, Qt::Key answer) {
  // Must be called before the key that raises the question, since that key click does not return
  // until the question is answered. The zero timer fires once the question runs the event loop,
  // and the lambda holds its own copy of check because this function has returned by then.
  QTimer::singleShot(0, &window, [&window, check, answer] {
    check();
    QVERIFY(window.focusWidget());
    // The question is asked inside the window, so the answer goes to whichever of its widgets has
    // the focus.
    QTest::keyClick(window.focusWidget(), answer);
  });
}

// The order of the members matters. The folder must exist before Design uses its path, and the
// document and main widget before the window that receives them. Destruction runs in reverse, so
// the window goes before everything it was given.
struct EntryRig {
  QTemporaryDir dir;
  std::unique_ptr<CDemoDoc> doc = Design(dir.path());
  QWidget main;
  testing::ScriptedDialogs dialogs;
  CDlgInportCode window{*doc, &main};
  EntryRig() {
    // Names the widget to be disabled while a question waits; the question test checks this on
    // main.
    window.SetMainWindow(&main);
    window.SetDialogs(&dialogs);
    main.show();
    window.show();
  }
};

}  // namespace

// Drives the window by key events and reads the result from its fields, the knots of the design
// and the saved position. The tests build their own design and folder, so no knots or records pass
// from one to another.
class CodedMapEntryTest : public QObject {
  Q_OBJECT
 private slots:
  void opensOnTheRecordWithItsFieldsAndTitle() {
    QTemporaryDir dir;
    auto doc = Design(dir.path());
    std::string error;
    // The record has to be on disk before the window is constructed. Its numbers are row, colour,
    // first knot and last knot, and the first three are checked in their fields below.
    QVERIFY(WriteEntryPosition(EntryRecordPath(*doc), {3, 4, 5, 6}, error));
    QWidget main;
    CDlgInportCode window(*doc, &main);
    window.show();
    QCOMPARE(window.windowTitle(), QString::fromUtf8(kEntryWindowTitle));
    QCOMPARE(window.RowField()->text(), QStringLiteral("3"));
    QCOMPARE(window.ColorField()->text(), QStringLiteral("4"));
    QCOMPARE(window.KnotFromField()->text(), QStringLiteral("5"));
    QCOMPARE(window.PreviousRowField()->text(), QStringLiteral("0"));
    QVERIFY(window.PreviousRowField()->isReadOnly());
    // With a row and colour already restored, entry goes on at the first knot.
    QCOMPARE(window.focusWidget(), window.KnotFromField());
    QCOMPARE(window.layoutDirection(), Qt::RightToLeft);
    QVERIFY(window.QuestionText()->toPlainText().isEmpty());
    QVERIFY(window.AnswerPrompt()->text().isEmpty());
  }

  void keypadKeysAreTakenBeforeTheFields() {
    EntryRig rig;
    // Set without a commit, so that the slash below has a colour to hand over to the
    // previous-colour field.
    rig.window.ColorField()->setText(QStringLiteral("2"));
    // The main keyboard's star, slash and minus are ordinary characters, which a number field
    // refuses: nothing starts.
    QLineEdit* from = rig.window.KnotFromField();
    from->setFocus();
    QTest::keyClick(from, Qt::Key_Asterisk);
    QTest::keyClick(from, Qt::Key_Slash);
    QTest::keyClick(from, Qt::Key_Minus);
    QCOMPARE(rig.window.focusWidget(), from);
    QCOMPARE(rig.window.PreviousRowField()->text(), QStringLiteral("0"));

    Keypad(from, Qt::Key_Minus);
    QCOMPARE(rig.window.focusWidget(), rig.window.KnotToField());
    QVERIFY(rig.window.KnotToField()->text().isEmpty());

    // Slash starts a new colour: the old 2 moves to the previous colour, the field is emptied for
    // typing, and the previous knot goes back to 0.
    Keypad(rig.window.KnotToField(), Qt::Key_Slash);
    QCOMPARE(rig.window.focusWidget(), rig.window.ColorField());
    QVERIFY(rig.window.ColorField()->text().isEmpty());
    QCOMPARE(rig.window.PreviousColorField()->text(), QStringLiteral("2"));
    QCOMPARE(rig.window.Entry().previousKnot, 0);

    // Star starts a new row: the 1 in the row field becomes the previous row, and both the colour
    // and the previous colour just set to 2 return to 0.
    Keypad(rig.window.ColorField(), Qt::Key_Asterisk);
    QCOMPARE(rig.window.focusWidget(), rig.window.RowField());
    QVERIFY(rig.window.RowField()->text().isEmpty());
    QCOMPARE(rig.window.PreviousRowField()->text(), QStringLiteral("1"));
    QCOMPARE(rig.window.ColorField()->text(), QStringLiteral("0"));
    QCOMPARE(rig.window.PreviousColorField()->text(), QStringLiteral("0"));
    QVERIFY(rig.window.QuestionText()->toPlainText().isEmpty());  // no key reached a field
  }

  void aRowOfThePaperMapTypedFromTheKeypad() {
    EntryRig rig;
    QLineEdit* from = rig.window.KnotFromField();
    // Row 1: colour 2 at knots 1 to 3, colour 5 at knot 6. The first row of a design is typed
    // into the row field as it is; the keypad star starts each row after it.
    rig.window.RowField()->clear();
    rig.window.RowField()->setFocus();
    Type(rig.window.RowField(), "1");
    // The keypad's Enter commits a field just as Return does; here it accepts the row and moves on
    // to the first knot.
    QTest::keyClick(rig.window.RowField(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(rig.window.focusWidget(), from);
    QCOMPARE(rig.window.KnotToField()->text(), QStringLiteral("0"));
    Keypad(from, Qt::Key_Slash);
    Type(rig.window.ColorField(), "2");
    QTest::keyClick(rig.window.ColorField(), Qt::Key_Return);
    Type(from, "1");
    Keypad(from, Qt::Key_Minus);
    Type(rig.window.KnotToField(), "3");
    // Committing the last knot paints the range: knots 1 to 3 get colour 2, stored as index 1,
    // which gives "111000".
    QTest::keyClick(rig.window.KnotToField(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(RowKnots(*rig.doc, 1), std::string("111000"));
    QCOMPARE(rig.window.PreviousKnotField()->text(), QStringLiteral("3"));
    Keypad(from, Qt::Key_Slash);
    Type(rig.window.ColorField(), "5");
    QTest::keyClick(rig.window.ColorField(), Qt::Key_Return);
    Type(from, "6");
    QTest::keyClick(from, Qt::Key_Return);  // knot to left at 0: the single knot
    QCOMPARE(RowKnots(*rig.doc, 1), std::string("111004"));
    QVERIFY(rig.doc->IsModified());
    // Although no last knot was typed, the record holds 6 for both ends of the single knot.
    QCOMPARE(ReadEntryPosition(EntryRecordPath(*rig.doc)), (EntryPosition{1, 5, 6, 6}));
    QVERIFY(rig.dialogs.asked.isEmpty());
  }

  // The same entry typed in the digits of a Persian keyboard, or in Arabic-Indic digits: the
  // fields take them as typed and read the same numbers.
  void digitsOfEitherKeyboardEnterTheSameKnots() {
    // Each string lists the digits 0 to 9 in order, so d.mid(n, 1) is the digit n in that script.
    const QString digits[] = {QString::fromUtf8("۰۱۲۳۴۵۶۷۸۹"), QString::fromUtf8("٠١٢٣٤٥٦٧٨٩")};
    for (const QString& d : digits) {
      // A fresh rig for each script; otherwise the second pass would find the row already woven by
      // the first.
      EntryRig rig;
      QLineEdit* from = rig.window.KnotFromField();
      rig.window.RowField()->clear();
      rig.window.RowField()->setFocus();
      TypeUnicode(rig.window.RowField(), d.mid(1, 1));
      // The field keeps the character as typed; only the number read from it is the same for both
      // scripts.
      QCOMPARE(rig.window.RowField()->text(), d.mid(1, 1));
      QTest::keyClick(rig.window.RowField(), Qt::Key_Return);
      Keypad(from, Qt::Key_Slash);
      TypeUnicode(rig.window.ColorField(), d.mid(2, 1));
      QTest::keyClick(rig.window.ColorField(), Qt::Key_Return);
      TypeUnicode(from, d.mid(1, 1));
      Keypad(from, Qt::Key_Minus);
      TypeUnicode(rig.window.KnotToField(), d.mid(3, 1));
      QTest::keyClick(rig.window.KnotToField(), Qt::Key_Return);
      QCOMPARE(RowKnots(*rig.doc, 1), std::string("111000"));
      QCOMPARE(ReadEntryPosition(EntryRecordPath(*rig.doc)), (EntryPosition{1, 2, 1, 3}));
    }
  }

  void aQuestionWaitsInTheWindowWithTheMainWindowDisabled() {
    EntryRig rig;
    QLineEdit* row = rig.window.RowField();
    // The previous row is still 0, so the row expected next is 1 and typing 2 raises the first
    // question.
    row->setText(QStringLiteral("2"));
    row->setFocus();
    bool checked = false;
    // Row 2 after row 0 asks whether it is right; answered yes, the woven knots are asked about.
    WhileAsking(rig.window, [&] {
      QVERIFY(rig.window.QuestionPending());
      QCOMPARE(rig.window.QuestionText()->toPlainText(), QString::fromUtf8(kRowNotNext));
      QCOMPARE(rig.window.AnswerPrompt()->text(), QString::fromUtf8(kEntryAnswerPrompt));
      QVERIFY(!rig.main.isEnabled());
      // Qt ignores key events sent to a disabled widget, so the entry window has to stay enabled
      // to receive the answer.
      QVERIFY(rig.window.isEnabled());
      // Other keys are swallowed while the question waits.
      QTest::keyClick(rig.window.focusWidget(), Qt::Key_5);
      QTest::keyClick(rig.window.focusWidget(), Qt::Key_Return);
      QVERIFY(rig.window.QuestionPending());
      QCOMPARE(row->text(), QStringLiteral("2"));
      // The second question follows within the same key click, so its check is queued here, before
      // the first Y is sent.
      WhileAsking(rig.window, [&] {
        QCOMPARE(rig.window.QuestionText()->toPlainText(), QString::fromUtf8(kRowPartlyWoven));
        checked = true;
      }, Qt::Key_Y);
    }, Qt::Key_Y);
    // Returns only after both questions are answered, which is why the flag can be tested straight
    // after it.
    QTest::keyClick(row, Qt::Key_Return);
    QVERIFY(checked);
    // Yes to the second question empties the row, turning "022000" into "000000" as a change that
    // can be undone.
    QCOMPARE(RowKnots(*rig.doc, 2), std::string("000000"));
    QVERIFY(rig.doc->IsModified());
    QVERIFY(rig.doc->CanUndo());
    QVERIFY(rig.main.isEnabled());
    QVERIFY(!rig.window.QuestionPending());
    QVERIFY(rig.window.QuestionText()->toPlainText().isEmpty());
    QVERIFY(rig.window.AnswerPrompt()->text().isEmpty());
  }

  void escAndClosingTheWindowAnswerNo() {
    EntryRig rig;
    // Makes row 2 the expected next row, so the question about the order does not arise and Escape
    // answers the one about woven knots.
    rig.window.Entry().previousRow = 1;
    rig.window.RowField()->setText(QStringLiteral("2"));
    rig.window.RowField()->setFocus();
    WhileAsking(rig.window, [] {}, Qt::Key_Escape);
    QTest::keyClick(rig.window.RowField(), Qt::Key_Return);
    QCOMPARE(RowKnots(*rig.doc, 2), std::string("022000"));

    rig.window.RowField()->setText(QStringLiteral("2"));
    rig.window.RowField()->setFocus();
    // Closes the window from inside the waiting question, which must end it as a no and enable the
    // main window again.
    QTimer::singleShot(0, &rig.window, [&] { rig.window.close(); });
    QTest::keyClick(rig.window.RowField(), Qt::Key_Return);
    QCOMPARE(RowKnots(*rig.doc, 2), std::string("022000"));
    QVERIFY(rig.window.isHidden());
    QVERIFY(rig.main.isEnabled());
    QVERIFY(!rig.doc->IsModified());
  }

  void helpKeyOpensItsPage() {
    EntryRig rig;
    QTest::keyClick(rig.window.KnotFromField(), Qt::Key_F1);
    QCOMPARE(rig.dialogs.asked, QStringList{QStringLiteral("help 049.htm")});
  }

  void theCommandAndTheKeypadStarOfTheMainWindow() {
    QTemporaryDir root;
    const QString program = testing::MakeProgramFolder(root);
    QVERIFY(!program.isEmpty());
    testing::RecordingPrompt prompt;
    CDemoApp app(testing::HeadlessAppOptions(program, {program}, &prompt));
    QVERIFY(app.Start({}));
    CMainFrame* frame = app.MainFrame();
    QAction* command = nullptr;
    // The command is the first entry of a sub-menu two levels down. value(0) gives null for an
    // empty menu, so a missing entry ends at the check below.
    for (QAction* entry : frame->menuBar()->actions())
      if (entry->menu() && entry->text() == QString::fromUtf8(kCarpetMenu))
        for (QAction* inner : entry->menu()->actions())
          if (inner->menu() && inner->text() == QString::fromUtf8(kEntryMenu))
            command = inner->menu()->actions().value(0);
    QVERIFY(command);
    // Its sub-menu stands just above the printed maps' one, below the colour card and the two
    // reports, which stay together.
    QStringList carpetItems;
    // Separators are actions too and take a place in this list, so a difference of 1 below means
    // that nothing, not even a separator, stands between two entries.
    for (QAction* entry : frame->menuBar()->actions())
      if (entry->menu() && entry->text() == QString::fromUtf8(kCarpetMenu))
        for (QAction* inner : entry->menu()->actions()) carpetItems << inner->text();
    const auto at = [&carpetItems](const char* text) {
      return carpetItems.indexOf(QString::fromUtf8(text));
    };
    QVERIFY(at(kEntryMenu) > 0);
    QCOMPARE(at(kMapOutputMenu), at(kEntryMenu) + 1);
    QCOMPARE(at(kPaletteReportCommandText), at(kColorCardCommandText) + 1);
    QCOMPARE(at(kBriefReportCommandText), at(kColorCardCommandText) + 2);
    QVERIFY(at(kBriefReportCommandText) < at(kEntryMenu));
    QCOMPARE(command->text(), QString::fromUtf8(kEntryCommandText));
    QCOMPARE(command->shortcut(), QKeySequence(Qt::KeypadModifier | Qt::Key_Asterisk));
    // The enabled state is checked after this call each time, because it is what brings the
    // commands in line with the open design.
    frame->UpdateCommands();
    QVERIFY(!command->isEnabled());
    DesignWindow* window = frame->AddDesign(Design(root.path()));
    frame->UpdateCommands();
    QVERIFY(command->isEnabled());
    // Not while a pasted layer is being placed.
    window->Document().activeLayer = 1;
    frame->UpdateCommands();
    QVERIFY(!command->isEnabled());
    window->Document().activeLayer = 0;
    // Needed before the trigger, since a disabled QAction ignores it.
    frame->UpdateCommands();
    command->trigger();
    // The entry window is found as a descendant of the design's window, yet it is a top-level
    // window of its own.
    CDlgInportCode* entry = window->findChild<CDlgInportCode*>();
    QVERIFY(entry);
    QVERIFY(entry->isVisible());
    QVERIFY(entry->isWindow());
    entry->close();
    command->trigger();
    // Closing only hides the window: the second trigger shows the same object again and creates no
    // other.
    QCOMPARE(window->findChildren<CDlgInportCode*>().size(), 1);
    QVERIFY(entry->isVisible());

    // In the main window only the keypad's star shows the window.
    entry->close();
    frame->show();
    // QApplication::focusWidget is null while no window of the program is active, so the frame is
    // activated before the canvas is looked up.
    QApplication::setActiveWindow(frame);
    QVERIFY(QTest::qWaitForWindowActive(frame));
    frame->FocusDesign();
    QWidget* canvas = QApplication::focusWidget();
    QVERIFY(canvas);
    // The plain star goes first, while the entry window is hidden, so the change after the
    // keypad's star can come from that key alone.
    QTest::keyClick(canvas, Qt::Key_Asterisk);
    QVERIFY(entry->isHidden());
    QTest::keyClick(canvas, Qt::Key_Asterisk, Qt::KeypadModifier);
    QVERIFY(entry->isVisible());
  }
};

// Supplies a main with the QApplication that widgets need. The moc output is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(CodedMapEntryTest)
#include "coded_map_entry_test.moc"
