// The audio weaving box driven without a screen over the fake sound stream: its
// fields and enabling rules, the space bar and "شروع", the record, one design at a time, and
// the command of the main window with its colour-numbering check.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <memory>

#include "../core/fake_media.h"
#include "app/shell/demo_app.h"
#include "app/shell/design_window.h"
#include "app/shell/main_frame.h"
#include "app/weaving/weaving_box.h"
#include "app/weaving/weaving_texts.h"
#include "core/weaving/spoken_clips.h"
#include "headless_app.h"
#include "recording_prompt.h"

using namespace nilgo;
using nilgo::testing::RecordingPrompt;
using nilgo::testing::FakeClock;
using nilgo::testing::FakeMedia;

namespace {

// Row 1 (bottom): 1 1 1 2 1 1 1 in colour numbers; row 2: 2 2 5 2 2 2 5.
std::unique_ptr<CDemoDoc> Design() {
  auto image = std::make_unique<DesignImage>();
  image->Create(7, 2, 8);
  // Only these five palette slots of the 8-bit image are given colours, and the colour count is
  // set to five to match the five entries of the card list below.
  const uint32_t colors[5] = {MakeColor(200, 30, 30), MakeColor(240, 230, 200),
                              MakeColor(20, 40, 120), MakeColor(30, 130, 60),
                              MakeColor(10, 10, 10)};
  for (int i = 0; i < 5; ++i) image->SetPaletteColorValue(i, colors[i]);
  image->SetNumColors(5);
  // The digits are palette indices, one less than the colour numbers the box shows: '4' in the
  // upper row is colour 5. Woven by colour, row 1 gives colour 1 the runs 1..3 and 5..7 and colour
  // 2 the knot 4. Row 2 gives colour 2 the runs 1..2 and 4..6 and colour 5 the knots 3 and 7. The
  // tests below count their steps on this layout.
  const char* rows[2] = {"0001000", "1141114"};  // bottom row first
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 7; ++x) image->RawRow(y)[x] = uint8_t(rows[y][x] - '0');
  // Palette and pixels must be in place first, and the image pointer is null once it has been
  // moved into the document.
  image->RebuildColorCard();
  auto doc = std::make_unique<CDemoDoc>();
  doc->SetBackground(std::move(image));
  // List order equals palette order here, which the weaving command requires before it opens a
  // box.
  doc->SetColorCardList({0, 1, 2, 3, 4});
  doc->description = "نقشه آزمایشی";
  doc->carpetName = "گل فرنگ";
  doc->title = "test";
  return doc;
}

// A box over the fakes, every clip of the library present and 400 ms long.
struct BoxRig {
  QTemporaryDir dir;
  std::unique_ptr<CDemoDoc> doc = Design();
  FakeClock clock;
  FakeMedia media{clock};
  RecordingPrompt prompt;
  WeavingRegistry registry;
  // The box takes the document, registry, prompt and media by reference or pointer, so it is
  // declared last: it is built after them and destroyed before them.
  CDlgWeaving box{*doc, registry, prompt, &media};
  BoxRig() {
    box.SetLibrary(QStringLiteral("/clips"));
    // A clip counts as present because its path has a length here; erasing one entry makes that
    // clip missing.
    for (int clip : LibraryClipNumbers()) media.lengths[ClipPath("/clips", clip)] = 400;
    // The record lies in the rig's own temporary folder, so tests neither share a position nor
    // leave a file behind.
    box.SetRecordPath(dir.filePath(QStringLiteral("test.bmp.ini")));
  }
  QString Path(int clip) const { return QString::fromStdString(ClipPath("/clips", clip)); }
  // Returns the paths from index from onwards, in the order they started, so a test can look at
  // only the newest clips.
  std::vector<std::string> Played(size_t from = 0) const {
    std::vector<std::string> paths;
    for (size_t i = from; i < media.played.size(); ++i) paths.push_back(media.played[i].path);
    return paths;
  }
};

}  // namespace

// Qt Test runs each private slot as a test of its own. Each slot builds its own rig or
// application, so no weaving state passes from one to the next.
class WeavingTest : public QObject {
  Q_OBJECT
 private slots:
  void showsTheDesignAndEnablesByMode() {
    BoxRig rig;
    CDlgWeaving& box = rig.box;
    QCOMPARE(box.DescriptionField()->toPlainText(), QStringLiteral("نقشه آزمایشی"));
    QCOMPARE(box.DesignNameField()->text(), QStringLiteral("گل فرنگ"));
    QCOMPARE(box.RowField()->font().pointSize(), 22);
    QVERIFY(!box.RowField()->isReadOnly());
    QVERIFY(box.KnotField()->isReadOnly());
    QVERIFY(!box.ForwardButton()->isEnabled());
    QVERIFY(!box.StartButton()->isEnabled());
    box.WeavingSwitch()->click();
    QVERIFY(box.Session().IsWeaving());
    QVERIFY(box.RowField()->isReadOnly());
    QVERIFY(box.ForwardButton()->isEnabled());
    QVERIFY(box.BackButton()->isEnabled());
    QCOMPARE(box.StartButton()->text(), QString::fromUtf8(kStartText));
    // The first run of the design is shown, not spoken: only the start cue plays.
    QCOMPARE(box.RowField()->text(), QStringLiteral("1"));
    QCOMPARE(box.ColorField()->text(), QStringLiteral("1"));
    QCOMPARE(box.KnotField()->text(), QStringLiteral("1..3"));
    // Running the fake sound to its end before comparing also catches a clip that was queued
    // behind the start cue.
    rig.media.RunAll();
    QCOMPARE(rig.Played(), std::vector<std::string>{ClipPath("/clips", kClipStart)});
    box.WeavingSwitch()->click();
    QVERIFY(!box.Session().IsWeaving());
    QVERIFY(!box.RowField()->isReadOnly());
    QVERIFY(!box.ForwardButton()->isEnabled());
  }

  void editingAFieldEmptiesTheFieldsAfterIt() {
    BoxRig rig;
    rig.box.RowField()->setText(QStringLiteral("1"));
    rig.box.ColorField()->setText(QStringLiteral("2"));
    rig.box.KnotField()->setText(QStringLiteral("4"));
    // Key clicks act as a user's typing and raise textEdited, which setText does not; the fields
    // can therefore be filled from code and then changed by hand. The colour becomes "23", so the
    // knots after it go while the row before it stays.
    QTest::keyClicks(rig.box.ColorField(), QStringLiteral("3"));
    QCOMPARE(rig.box.KnotField()->text(), QString());
    QCOMPARE(rig.box.RowField()->text(), QStringLiteral("1"));
    rig.box.KnotField()->setText(QStringLiteral("4"));
    QTest::keyClicks(rig.box.RowField(), QStringLiteral("2"));
    QCOMPARE(rig.box.ColorField()->text(), QString());
    QCOMPARE(rig.box.KnotField()->text(), QString());
  }

  void theSpaceBarStepsAndTheRecordFollows() {
    BoxRig rig;
    CDlgWeaving& box = rig.box;
    box.RowField()->setText(QStringLiteral("2"));
    box.ColorField()->setText(QStringLiteral("2"));
    // With the knot field empty, weaving starts at the first run of colour 2 in row 2, knots 1..2,
    // so one step leads to 4..6.
    box.WeavingSwitch()->click();
    rig.media.RunAll();
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_Space);
    QCOMPARE(box.KnotField()->text(), QStringLiteral("4..6"));
    // The record is flushed before it is read back, so the file holds the step just taken. Its
    // four numbers are row, colour, first knot and last knot.
    box.Session().FlushRecord();
    QCOMPARE(ReadWeavingRecord(box.Session().RecordPath()), (WeavingRecord{2, 2, 4, 6}));
    QTest::keyClick(&box, Qt::Key_Space);
    QCOMPARE(box.ColorField()->text(), QStringLiteral("5"));
    // A change of colour is a step of its own: the knot is 0 until the next step reaches the first
    // run of colour 5, and the record keeps it as 0, 0.
    QCOMPARE(box.KnotField()->text(), QStringLiteral("0"));
    box.Session().FlushRecord();
    QCOMPARE(ReadWeavingRecord(box.Session().RecordPath()), (WeavingRecord{2, 5, 0, 0}));
    // The key press has already started the first clip of this step, so that clip is at before - 1
    // and the comparison must begin there.
    const size_t before = rig.media.played.size();
    rig.media.RunAll();
    QCOMPARE(rig.Played(before - 1),
             (std::vector<std::string>{ClipPath("/clips", kClipColor), ClipPath("/clips", 5),
                                       ClipPath("/clips", kClipCue)}));
    // The progress counts finished rows: while row 2 is being woven it says 1 of 2, and 2 of 2
    // only at the end of the design.
    QVERIFY(box.ProgressLabel()->text().contains(QStringLiteral("1 از 2")));
  }

  void startRunsToTheEndOfTheDesign() {
    BoxRig rig;
    CDlgWeaving& box = rig.box;
    box.RowField()->setText(QStringLiteral("2"));
    box.WeavingSwitch()->click();
    rig.media.RunAll();
    box.StartButton()->click();
    QCOMPARE(box.StartButton()->text(), QString::fromUtf8(kStopText));
    QVERIFY(box.Session().IsAutomatic());
    // In automatic mode the end of one step's clips leads to the next step, so a single run of the
    // fake sound reaches the last knot, 7 in colour 5.
    rig.media.RunAll();
    QCOMPARE(box.StartButton()->text(), QString::fromUtf8(kStartText));
    QVERIFY(box.Session().IsFinished());
    QCOMPARE(box.NoticeLabel()->text(), QString::fromUtf8(kDesignFinishedText));
    QCOMPARE(box.KnotField()->text(), QStringLiteral("7"));
    QCOMPARE(rig.media.played.back().path, ClipPath("/clips", kClipCue));
    QVERIFY(box.ProgressLabel()->text().contains(QStringLiteral("2 از 2")));
  }

  void resumesFromTheRecord() {
    BoxRig rig;
    std::string error;
    QVERIFY(WriteWeavingRecord(rig.box.Session().RecordPath(), {2, 2, 4, 6}, error));
    rig.box.ResumeFromRecord();
    QCOMPARE(rig.box.RowField()->text(), QStringLiteral("2"));
    QCOMPARE(rig.box.ColorField()->text(), QStringLiteral("2"));
    QCOMPARE(rig.box.KnotField()->text(), QStringLiteral("4..6"));
    rig.box.WeavingSwitch()->click();
    // Switching weaving on keeps the resumed run instead of going back to the first run of the
    // colour; the next step then leaves colour 2, as 4..6 is its last run in this row.
    QCOMPARE(rig.box.KnotField()->text(), QStringLiteral("4..6"));
    rig.box.ForwardButton()->click();
    QCOMPARE(rig.box.ColorField()->text(), QStringLiteral("5"));
  }

  void aMissingClipIsNamedOnceAndSkipped() {
    BoxRig rig;
    rig.media.lengths.erase(ClipPath("/clips", kClipRunSeparator));
    rig.box.WeavingSwitch()->click();
    rig.box.ForwardButton()->click();  // run 5..7: 5, (213), 7
    rig.media.RunAll();
    // Only knot 4 of colour 2 lies between the two runs, yet five clicks are needed, because
    // changes of row and colour take steps too.
    rig.box.ForwardButton()->click();
    rig.box.ForwardButton()->click();
    rig.box.ForwardButton()->click();
    rig.box.ForwardButton()->click();
    rig.box.ForwardButton()->click();  // run 1..2 of row 2: 1, (213), 2
    rig.media.RunAll();
    QVERIFY(rig.box.NoticeLabel()->text().contains(QStringLiteral("0213.wav")));
    // The message box comes a moment later, so the queue never waits for it; and only once.
    QVERIFY(rig.prompt.messages.empty());
    // The message is posted through the event loop, which QTRY_COMPARE keeps turning until the
    // count matches or its time runs out.
    QTRY_COMPARE(rig.prompt.messages.size(), size_t(1));
    QVERIFY(rig.prompt.messages[0].find("0213.wav") != std::string::npos);
    QCOMPARE(rig.media.played.back().path, ClipPath("/clips", kClipCue));
  }

  void oneDesignIsWovenAtATime() {
    BoxRig rig;
    auto other = Design();
    // Both boxes share one registry, and through it the second learns that a design is already
    // being woven. Being declared after the rig and its own document, it is destroyed before them.
    CDlgWeaving second(*other, rig.registry, rig.prompt, &rig.media);
    rig.box.WeavingSwitch()->click();
    second.WeavingSwitch()->click();
    QVERIFY(!second.WeavingSwitch()->isChecked());
    QVERIFY(!second.ForwardButton()->isEnabled());
    QTRY_COMPARE(rig.prompt.messages.size(), size_t(1));
    QCOMPARE(rig.prompt.messages[0], std::string(kOtherWeavingMessage));
    // Switching the first box off frees the registry, so the same click on the second now
    // succeeds.
    rig.box.WeavingSwitch()->click();
    second.WeavingSwitch()->click();
    QVERIFY(second.WeavingSwitch()->isChecked());
  }

  void theCommandChecksTheColourNumbering() {
    QTemporaryDir root;
    const QString program = testing::MakeProgramFolder(root);
    QVERIFY(!program.isEmpty());
    RecordingPrompt prompt;
    CDemoApp app(testing::HeadlessAppOptions(program, {program}, &prompt));
    QVERIFY(app.Start({}));
    CMainFrame* frame = app.MainFrame();
    QAction* command = nullptr;
    // The command is found by its text on the standard bar and stays null if it is not there,
    // hence the check before its first use.
    for (QAction* a : frame->StandardBar()->actions())
      if (a->text() == QString::fromUtf8(kWeavingCommandText)) command = a;
    QVERIFY(command);
    frame->UpdateCommands();
    QVERIFY(!command->isEnabled());  // no design
    DesignWindow* window = frame->AddDesign(Design());
    frame->UpdateCommands();
    QVERIFY(command->isEnabled());
    // List order and palette order disagree: the message, and no box.
    window->Document().SetColorCardList({1, 0, 2, 3, 4});
    command->trigger();
    // Unlike the box's own messages, this one is recorded before trigger returns, so no waiting is
    // needed.
    QCOMPARE(prompt.messages, std::vector<std::string>{kColorNumberingMessage});
    QVERIFY(!window->findChild<CDlgWeaving*>());
    window->Document().SetColorCardList({0, 1, 2, 3, 4});
    command->trigger();
    CDlgWeaving* box = window->findChild<CDlgWeaving*>();
    QVERIFY(box);
    QVERIFY(!box->isHidden());
    QCOMPARE(box->windowTitle(), QStringLiteral("Weaving test"));
    QVERIFY(command->isChecked());
    // A further trigger hides the box but does not destroy it, so the window still owns exactly
    // one.
    command->trigger();
    QVERIFY(box->isHidden());
    QCOMPARE(window->findChildren<CDlgWeaving*>().size(), 1);
    // The view menu offers the same command.
    bool inViewMenu = false;
    // The menu is searched for the same QAction object, not for an equal text, so the enabled and
    // checked states cannot differ between bar and menu.
    for (QAction* entry : frame->menuBar()->actions())
      if (entry->menu() && entry->text() == QString::fromUtf8(kViewMenu))
        inViewMenu = entry->menu()->actions().contains(command);
    QVERIFY(inViewMenu);
  }
};

// The macro supplies main with an application object. As the Q_OBJECT class is defined in a source
// file, its generated moc code has to be included after it.
QTEST_MAIN(WeavingTest)
#include "weaving_test.moc"
