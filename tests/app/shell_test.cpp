// The program's shell driven without a screen: start-up with files and recovery, the missing
// installation, command availability, the knot read-out, the option bars and the panes.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "../core/fake_prompt.h"
#include "app/canvas/demo_view.h"
#include "app/canvas/design_actions.h"
#include "app/shell/command_ids.h"
#include "app/shell/demo_app.h"
#include "app/shell/design_window.h"
#include "app/shell/help_window.h"
#include "app/shell/logo_mdi.h"
#include "app/shell/main_frame.h"
#include "app/shell/option_bars.h"
#include "app/shell/profile_values.h"
#include "app/shell/recent_files.h"
#include "app/shell/shell_context.h"
#include "app/shell/shell_texts.h"
#include "app/shell/status_panes.h"
#include "app/photo/weaving_figures_pane.h"
#include "core/photo/colour_reduction.h"
#include "app/widgets/color_box.h"
#include "app/widgets/histogram_pane.h"
#include "app/widgets/layer_manager.h"
#include "core/edit/clip_data.h"
#include "core/edit/floating_layer.h"
#include "core/imaging/text_record.h"
#include "core/io/design_files.h"
#include "core/io/new_design.h"
#include "core/settings/folders.h"
#include "core/tools/knot_readout.h"
#include "core/tools/selection_tool.h"
#include "core/tools/tool_ids.h"
#include "headless_app.h"
#include "scripted_dialogs.h"
#include "small_design.h"

using namespace nilgo;

namespace {

// Records every text and answers no to every question.
using RecordingPrompt = nilgo::testing::FakePrompt;

// A small 8-bit design whose knot (x, y) has palette index (x + y) mod 5, saved at path.
bool WriteDesign(const QString& path, int w = 6, int h = 4) {
  // The sizes set here come back as expected values in the tests: the default 6 by 4 reads
  // "(6x4x8)" in the status bar, and 9 by 7 gives 63 knots in the histogram.
  std::unique_ptr<CDemoDoc> doc = nilgo::testing::MakeSmallDesign(w, h);
  // Saving gets a prompt of its own, so making a test file adds no text to prompt_, whose message
  // count some tests check.
  SilentPrompt silent;
  return SaveDesignFile(*doc, path.toStdString(), CarpetSettings(), silent);
}

}  // namespace

// Qt Test calls initTestCase once, then init before each private slot below, in the order they are
// declared. Each test starts a program of its own, but the files on disk, the stored settings, the
// clipboard and the two fakes are shared. A test that changes one of these beyond what init clears
// has to put it back itself.
class ShellTest : public QObject {
  Q_OBJECT

 private:
  // Declared before the other members, so it is destroyed after them; its destructor removes the
  // whole folder with the designs, the settings and the recovery files in it.
  QTemporaryDir root_;
  // Ends with a slash, so file names are appended to it directly; designs_ has no slash at its end
  // and Design() puts one in.
  QString program_;  // a program folder with the logo, the help pages and the sample
  QString designs_;
  // The fakes are handed to the program by address and must outlive it. As members they do, since
  // each program is a local of one test.
  RecordingPrompt prompt_;
  nilgo::testing::ScriptedDialogs dialogs_;

  // Starts a program with the given files and returns it even when start-up reports failure, so a
  // test that cares has to pass started; the others leave it null and go straight on to
  // MainFrame().
  std::unique_ptr<CDemoApp> StartApp(const QStringList& files = {}, bool* started = nullptr) {
    // Every dialog is answered from dialogs_'s script; one not scripted (the text tool's, say)
    // is cancelled rather than left waiting for a user.
    auto app = std::make_unique<CDemoApp>(
        nilgo::testing::HeadlessAppOptions(program_, {program_}, &prompt_, &dialogs_));
    const bool ok = app->Start(files);
    if (started) *started = ok;
    return app;
  }

  // Builds the path without looking at the disk, so it also serves for names that do not exist,
  // such as notes.txt, and for a copy still to be made.
  QString Design(const QString& name) const { return designs_ + QLatin1Char('/') + name; }

  // Start-up reopens what it finds in the recovery folder, so a design left there by one test
  // would add a window to the next one and upset its counts.
  static void ClearAutoRecover() {
    QDir folder(QString::fromStdString(AutoRecoverFolder()));
    // entryList returns a list read beforehand, so removing files inside the loop does not disturb
    // the walk over them.
    for (const QString& entry : folder.entryList(QDir::Files | QDir::NoDotAndDotDot))
      folder.remove(entry);
  }

 private slots:
  // Qt Test runs no test at all when a check fails in here, so a missing resource shows up once,
  // by name, and not as a failure of each test that needs it.
  void initTestCase() {
    QVERIFY(root_.isValid());
    // Both variables have to be set before the first call that asks for a settings or recovery
    // folder, so that the run keeps to root_ and leaves the user's own files out of it.
    qputenv("NILGO_DATA_DIR", (root_.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (root_.path() + QStringLiteral("/config")).toUtf8());
    program_ = root_.path() + QStringLiteral("/program/");
    designs_ = root_.path() + QStringLiteral("/designs");
    // mkpath creates the missing parents too, so asking for the help folder also makes the program
    // folder above it.
    QVERIFY(QDir().mkpath(program_ + QStringLiteral("help")));
    QVERIFY(QDir().mkpath(designs_));
    const QString resources = QStringLiteral(NILGO_RESOURCES) + QLatin1Char('/');
    // Start-up fails without the logo, the sample command needs the sample with its companion
    // file, and the help test needs the first page.
    for (const QString& file : {QStringLiteral("logo.gif"), QStringLiteral("sample.bmp"),
                                QStringLiteral("sample.bmp.ini"), QStringLiteral("help/intro.htm")})
      QVERIFY2(QFile::copy(resources + file, program_ + file), qPrintable(file));
    // These two files are shared by many tests and have to keep their contents: a test that saves
    // a change works on a copy, and one that changes a design without saving closes it with no or
    // lets the program go.
    QVERIFY(WriteDesign(Design(QStringLiteral("one.bmp"))));
    QVERIFY(WriteDesign(Design(QStringLiteral("two.bmp")), 9, 7));
  }

  // The clipboard is emptied because a picture on it makes the paste command available without a
  // design, which availabilityWithoutDesign expects to be off. The script is emptied because an
  // unused answer would stand in front of the next test's answers and block them.
  void init() {
    prompt_.shown.clear();
    dialogs_.script.clear();
    dialogs_.asked.clear();
    ClearAutoRecover();
    QApplication::clipboard()->clear();
  }

  // Once the program has started, Qt's own buttons and dialogs speak Persian too.
  void standardButtonsAndDialogsArePersian() {
    auto app = StartApp();
    // One character of the Arabic block, which holds the Persian letters, is enough. An
    // untranslated "Cancel" has none and fails, and so does an empty text.
    auto persian = [](const QString& text) {
      for (const QChar c : text)
        if (c.unicode() >= 0x0600 && c.unicode() <= 0x06FF) return true;
      return false;
    };
    const QDialogButtonBox::StandardButton standard[] = {
        QDialogButtonBox::Ok,   QDialogButtonBox::Cancel, QDialogButtonBox::Yes,
        QDialogButtonBox::No,   QDialogButtonBox::Save,   QDialogButtonBox::Close,
        QDialogButtonBox::Open, QDialogButtonBox::Apply,  QDialogButtonBox::Help};
    QDialogButtonBox box;
    for (const auto button : standard) {
      // Replaces the whole set of buttons, so the box holds just the one under test and button()
      // finds it.
      box.setStandardButtons(button);
      const QString text = box.button(button)->text();
      QVERIFY2(persian(text), qPrintable(text));
    }
    QMessageBox question(QMessageBox::Question, QStringLiteral("?"), QStringLiteral("?"),
                         QMessageBox::Yes | QMessageBox::No);
    QVERIFY(persian(question.button(QMessageBox::Yes)->text()));
    QFileDialog files;
    // The labels under test are those of Qt's own file dialog, which the translation reaches; the
    // platform's dialog would bring its own words.
    files.setOption(QFileDialog::DontUseNativeDialog);
    QVERIFY2(persian(files.labelText(QFileDialog::Accept)), qPrintable(files.labelText(QFileDialog::Accept)));
    QVERIFY2(persian(files.labelText(QFileDialog::Reject)), qPrintable(files.labelText(QFileDialog::Reject)));
    // Both dialogs below keep a pointer to this printer. Declared first, it is destroyed after
    // them.
    QPrinter printer;
    QPrintDialog print(&printer);
    QVERIFY2(persian(print.windowTitle()), qPrintable(print.windowTitle()));
    QPageSetupDialog setup(&printer);
    QVERIFY2(persian(setup.windowTitle()), qPrintable(setup.windowTitle()));
  }

  // The options are filled in by hand, because StartApp names a program folder that has the logo.
  // The file handed to Start is a good one, so the failure can come from the missing logo alone.
  void missingLogoEndsStartUp() {
    QTemporaryDir empty;
    AppOptions options;
    options.programFolder = empty.path();
    options.resourceFolders = {empty.path()};
    options.prompt = &prompt_;
    options.showWindow = false;
    CDemoApp app(options);
    QVERIFY(!app.Start({Design(QStringLiteral("one.bmp"))}));
    // A failed start leaves no main frame, so MainFrame() returns null and must not be used
    // without a check.
    QVERIFY(!app.MainFrame());
    QCOMPARE(prompt_.shown.size(), size_t(1));
    QCOMPARE(QString::fromStdString(prompt_.shown.front()),
             QString::fromUtf8(kMissingPartsMessage));
  }

  void commandLineFilesOpenInOrder() {
    bool started = false;
    auto app =
        StartApp({Design(QStringLiteral("one.bmp")), Design(QStringLiteral("two.bmp"))}, &started);
    QVERIFY(started);
    const QList<DesignWindow*> windows = app->MainFrame()->DesignWindows();
    QCOMPARE(windows.size(), 2);
    QCOMPARE(windows[0]->Document().title, std::string("one.bmp"));
    QCOMPARE(windows[1]->Document().title, std::string("two.bmp"));
    // Compares addresses, not contents: the active document is the very one held by the window
    // opened last.
    QCOMPARE(app->MainFrame()->ActiveDocument(), &windows[1]->Document());
    // A name of no known type opens nothing and start-up goes on.
    auto other = StartApp({Design(QStringLiteral("notes.txt")), Design(QStringLiteral("one.bmp"))},
                          &started);
    QVERIFY(started);
    QCOMPARE(other->MainFrame()->DesignWindows().size(), 1);
  }

  void statusAfterLoading() {
    auto app = StartApp({Design(QStringLiteral("two.bmp"))});
    StatusPanes* status = app->MainFrame()->Status();
    // The three numbers are the width, the height and the bits of a knot: two.bmp is 9 by 7 with 8
    // bits.
    QCOMPARE(status->Text(StatusPanes::kImageSize), QStringLiteral("(9x7x8)"));
    QCOMPARE(status->Text(StatusPanes::kFileType), QStringLiteral("BMP"));
    // The seconds differ from run to run, so only the words before them are compared.
    QVERIFY(status->Text(StatusPanes::kTime).startsWith(QStringLiteral("Time (s): ")));
  }

  void recoveryReopensAtMostTenEntries() {
    const QString folder = QString::fromStdString(AutoRecoverFolder());
    for (int i = 0; i < 11; ++i) {
      // The number is padded to two digits, so 3 gives r03.bmp and the order by name is the order
      // by number. Without the padding r10.bmp would sort between r1.bmp and r2.bmp and would not
      // be the one left over.
      const QString path = folder + QStringLiteral("/r%1.bmp").arg(i, 2, 10, QLatin1Char('0'));
      QVERIFY(WriteDesign(path));
      // WriteDesign leaves a companion file beside each design. Without the companions the folder
      // holds eleven files, one for each design, which is the number counted again at the end.
      QFile::remove(path + QStringLiteral(".ini"));
    }
    // Recovery happens inside Start, so the files have to be in the folder before this call.
    auto app = StartApp();
    QVERIFY(app->IsFirstInstance());
    const QList<DesignWindow*> windows = app->MainFrame()->DesignWindows();
    QCOMPARE(windows.size(), 10);
    for (DesignWindow* w : windows) {
      // A recovered design counts as unsaved work tied to no file of the user: it is modified and
      // has an empty path. Its autosave name is the name of the recovery file it came from,
      // r00.bmp for the first, which links the window to that file.
      QVERIFY(w->Document().IsModified());
      QVERIFY(w->Document().path.empty());
      QCOMPARE(w->Document().autosaveName, w->Document().title);
    }
    // The eleventh was never looked at; the reopened files stay until their designs are saved,
    // saved automatically again or closed, so a second crash finds them still.
    for (DesignWindow* w : windows) QVERIFY(w->Document().title != "r10.bmp");
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 11);
  }

  void companionsAndLeftoversDoNotCountTowardTheTen() {
    const QString folder = QString::fromStdString(AutoRecoverFolder());
    // Twelve entries are more than ten on purpose. Counting entries in name order would stop after
    // c4.bmp.ini and reopen five designs, while counting designs gives the six expected below.
    for (int i = 0; i < 6; ++i)  // six designs with their companions: twelve entries
      QVERIFY(WriteDesign(folder + QStringLiteral("/c%1.bmp").arg(i)));
    for (int i = 0; i < 10; ++i) {  // what saves killed by an earlier run left behind
      QFile leftover(folder + QStringLiteral("/.a.bmp.tmp77-%1").arg(i));
      QVERIFY(leftover.open(QIODevice::WriteOnly));
      // The time can be set only while the file is open. One hour back makes the leftover look
      // like one of an earlier run and not like a save still going on.
      QVERIFY(leftover.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                   QFileDevice::FileModificationTime));
      leftover.close();
    }
    auto app = StartApp();
    QCOMPARE(app->MainFrame()->DesignWindows().size(), 6);
    QVERIFY(QFile::exists(folder + QStringLiteral("/c5.bmp")));
    // Start-up swept the leftovers away.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 12);
  }

  void secondCopyLeavesRecoveryAlone() {
    // Kept alive to the end of the test, because the second program is a second copy only as long
    // as this one runs.
    auto first = StartApp();
    QVERIFY(first->IsFirstInstance());
    const QString folder = QString::fromStdString(AutoRecoverFolder());
    // Written after the first program has started; otherwise that one would have reopened it and
    // the test would say nothing about the second.
    QVERIFY(WriteDesign(folder + QStringLiteral("/left.bmp")));
    auto second = StartApp();
    QVERIFY(!second->IsFirstInstance());
    QCOMPARE(second->MainFrame()->DesignWindows().size(), 0);
    QVERIFY(QFile::exists(folder + QStringLiteral("/left.bmp")));
  }

  void auxiliaryProgramsStartAndEnd() {
    QTemporaryDir folder;
    QVERIFY(QFile::copy(program_ + QStringLiteral("logo.gif"),
                        folder.filePath(QStringLiteral("logo.gif"))));
    // Twelve helpers, nkexe01 to nkexe12, are two more than the ten that start-up is expected to
    // run.
    for (int i = 1; i <= 12; ++i) {
      QFile helper(folder.filePath(QStringLiteral("nkexe%1").arg(i, 2, 10, QLatin1Char('0'))));
      QVERIFY(helper.open(QIODevice::WriteOnly));
      // exec puts sleep in the place of the shell, so the process the program started is the
      // sleeper itself and ending it leaves no child behind. Thirty seconds outlast the test, yet
      // a helper that is not ended still goes away by itself.
      helper.write("#!/bin/sh\nexec sleep 30\n");
      // Closing writes the buffered text to disk, and Linux refuses to run a file that is still
      // open for writing.
      helper.close();
      helper.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QFile plain(folder.filePath(QStringLiteral("nkexe-notes.txt")));  // not a program
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    AppOptions options;
    options.programFolder = folder.path();
    options.resourceFolders = {folder.path()};
    options.prompt = &prompt_;
    options.showWindow = false;
    CDemoApp app(options);
    QVERIFY(app.Start({}));
    QCOMPARE(app.AuxiliaryProgramCount(), 10);
    app.EndAuxiliaryPrograms();
    QCOMPARE(app.AuxiliaryProgramCount(), 0);
  }

  void droppedFilesOpen() {
    auto app = StartApp();
    CMainFrame* frame = app->MainFrame();
    QMimeData data;
    // OpenDropped takes the dropped data itself, so no drag has to be played; its result is the
    // number of files opened.
    data.setUrls({QUrl::fromLocalFile(Design(QStringLiteral("one.bmp"))),
                  QUrl::fromLocalFile(Design(QStringLiteral("two.bmp")))});
    QCOMPARE(frame->OpenDropped(&data), 2);
    QCOMPARE(frame->DesignWindows().size(), 2);
  }

  void availabilityWithoutDesign() {
    auto app = StartApp();
    CMainFrame* frame = app->MainFrame();
    // The casts give the list a single element type, which a braced list in a range loop must
    // have; the tool's id is mixed in with those of the commands.
    for (int id : {int(kCmdNew), int(kCmdOpen), int(kCmdSample), int(kCmdHelp), int(kCmdAbout),
                   int(kCmdCarpetSettings), int(kCmdGeneralSettings), int(kCmdResetSettings),
                   int(kCmdCapture), int(kCmdFullScreen), int(kToolPen)})
      QVERIFY2(frame->IsCommandEnabled(id), qPrintable(QString::number(id)));
    // Paste belongs to this list because init has emptied the clipboard; the picture put there
    // below turns it on.
    for (int id : {kCmdSave, kCmdSaveAs, kCmdCloseAll, kCmdPaste, kCmdUndo, kCmdRedo, kCmdCopy,
                   kCmdRemoveColorMask})
      QVERIFY2(!frame->IsCommandEnabled(id), qPrintable(QString::number(id)));
    // A picture on the clipboard can become a design of its own.
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QApplication::clipboard()->setImage(picture);
    QVERIFY(frame->IsCommandEnabled(kCmdPaste));
    frame->Action(kCmdPaste)->trigger();
    QCOMPARE(frame->DesignWindows().size(), 1);
    // The title carries a running number, 1 for the first picture pasted in this program.
    QCOMPARE(frame->ActiveDocument()->title, FormatReadout(kClipboardImageTitle, 1));
    QCOMPARE(frame->ActiveDocument()->Background()->GetWidth(), 4);
  }

  void availabilityWithDesign() {
    auto app = StartApp({Design(QStringLiteral("one.bmp"))});
    CMainFrame* frame = app->MainFrame();
    // Paste is available here although the clipboard is empty: an open design is enough for it.
    for (int id : {kCmdSave, kCmdSaveAs, kCmdSaveCopy, kCmdCloseAll, kCmdPaste, kCmdCopy})
      QVERIFY2(frame->IsCommandEnabled(id), qPrintable(QString::number(id)));
    QVERIFY(!frame->IsCommandEnabled(kCmdUndo));
    // Records an undo step without changing a knot, which is all the undo command needs to become
    // available.
    frame->ActiveDocument()->RecordUndoSnapshot();
    QVERIFY(frame->IsCommandEnabled(kCmdUndo));
    // While a pasted layer floats, copying and undoing wait for it to be merged or discarded.
    DesignImage picture = *frame->ActiveDocument()->Background();
    // The layer takes over the picture it is given, so it gets a copy and the design keeps its own
    // background.
    PasteAsFloatingLayer(*frame->ActiveDocument(), std::move(picture), 0, 0, 1.0);
    QVERIFY(!frame->IsCommandEnabled(kCmdCopy));
    QVERIFY(!frame->IsCommandEnabled(kCmdUndo));
    // No answer is scripted, so a save question would count as cancelled and make this return
    // false. True means that nothing was asked.
    QVERIFY(frame->CloseAllDesigns());
    // Closed windows wait for a deferred delete, which Qt carries out from an event loop. The test
    // has none running here, so the deletes are forced; until then the closed window would still
    // be there.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!frame->IsCommandEnabled(kCmdSave));
    QVERIFY(!frame->IsCommandEnabled(kCmdCloseAll));
  }

  void metricCommandsChooseAndCheckTheDistance() {
    auto app = StartApp({Design(QStringLiteral("one.bmp"))});
    CMainFrame* frame = app->MainFrame();
    // The values of ColorMetric are at the same time the ids of the commands that choose them, so
    // changing one means changing the other.
    const int lightness = int(ColorMetric::Lightness), components = int(ColorMetric::Components);
    QCOMPARE(frame->ActiveDocument()->metric, ColorMetric::Components);  // every design starts so
    QVERIFY(frame->IsCommandEnabled(lightness));
    frame->Action(lightness)->trigger();
    QCOMPARE(frame->ActiveDocument()->metric, ColorMetric::Lightness);
    // Brings the check marks up to date with the active document; they are read only after this
    // call.
    frame->UpdateCommands();
    QVERIFY(frame->Action(lightness)->isChecked());
    QVERIFY(!frame->Action(components)->isChecked());
    frame->Action(components)->trigger();
    QCOMPARE(frame->ActiveDocument()->metric, ColorMetric::Components);
  }

  void pasteOnADesignFloatsAndPicksTheLayerTool() {
    auto app = StartApp({Design(QStringLiteral("one.bmp"))});
    CMainFrame* frame = app->MainFrame();
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 200));
    QApplication::clipboard()->setImage(picture);
    frame->Action(kCmdPaste)->trigger();
    // The picture is 2 by 2 and the design 6 by 4, so the layer lies within the design.
    QCOMPARE(frame->DesignWindows().size(), 1);  // no new design: the picture floats
    QCOMPARE(frame->ActiveDocument()->activeLayer, 1);
    QCOMPARE(frame->Context()->CurrentTool(), int(kToolMoveLayer));
    // The inner parentheses keep the comma of the list from splitting it into two arguments of the
    // macro.
    QCOMPARE(frame->Layers()->ListedLayers(), (QList<int>{0, 1}));
  }

  // Paste onto a design and a new design from the clipboard read the same forms in the same
  // order: the BMP form alone, a picture with transparent pixels, a drawing with nothing in it.
  // Transparency differs on purpose: a floating layer lets the design show through, a new
  // design is laid on white.
  void pasteAndNewDesignReadTheClipboardAlike() {
    DesignImage bitmap;
    bitmap.Create(3, 1, 8);
    bitmap.SetNumColors(3);
    bitmap.SetPaletteColorValue(0, MakeColor(10, 20, 30));
    bitmap.SetPaletteColorValue(1, MakeColor(40, 50, 60));
    bitmap.SetPaletteColorValue(2, kDisabledColor);
    // Knot 0 takes palette entry 1, the colour (40, 50, 60) expected in the first case. Knot 1
    // takes entry 2, the disabled colour, which is what makes an indexed layer see-through there.
    bitmap.RawRow(0)[0] = 1, bitmap.RawRow(0)[1] = 2;
    const std::vector<uint8_t> bmp = ClipBmpFile(bitmap);
    // The left pixel has alpha 0 and the right one is opaque red. On a new design the left one is
    // therefore expected white, on a floating layer see-through.
    QImage clear(2, 1, QImage::Format_ARGB32);
    clear.setPixel(0, 0, qRgba(0, 0, 0, 0));
    clear.setPixel(1, 0, qRgba(200, 0, 0, 255));

    struct Case {
      const char* name;
      // A function and not a ready object: the clipboard takes ownership of the data it is given,
      // and each case is put on it twice.
      std::function<QMimeData*()> data;
      int width;       // 0: nothing is read
      bool indexed;
      uint32_t left;   // the colour of knot (0, 0) on a new design
      bool leftSeeThrough;  // knot (0, 0) of the floating layer lets the design through
      bool rightSeeThrough;
    };
    const std::vector<Case> cases = {
        {"BMP form alone",
         [&] {
           auto* d = new QMimeData;
           d->setData(kBmpMimeType, QByteArray(reinterpret_cast<const char*>(bmp.data()),
                                               qsizetype(bmp.size())));
           return d;
         },
         3, true, MakeColor(40, 50, 60), false, true},
        {"picture with a transparent pixel",
         [&] {
           auto* d = new QMimeData;
           d->setImageData(clear);
           return d;
         },
         2, false, MakeColor(255, 255, 255), true, false},
        {"drawing of nothing",
         [] {
           auto* d = new QMimeData;
           d->setData(kSvgMimeType, "<svg xmlns='http://www.w3.org/2000/svg'></svg>");
           return d;
         },
         0, false, 0, false, false},
    };
    // Each case runs twice in fresh programs, first without a design, where paste makes a new one,
    // then over one.bmp, where it makes a floating layer.
    for (const Case& c : cases) {
      auto app = StartApp();
      CMainFrame* frame = app->MainFrame();
      QApplication::clipboard()->setMimeData(c.data());
      frame->Action(kCmdPaste)->trigger();
      // This holds for the drawing of nothing too: a window opens, but its design has no picture
      // in it.
      QCOMPARE(frame->DesignWindows().size(), 1);
      const DesignImage* made = frame->ActiveDocument()->Background();
      // A missing picture and an invalid one both count as width 0, so the row of the table that
      // reads nothing needs no branch of its own.
      QCOMPARE(made && made->IsValid() ? made->GetWidth() : 0, c.width);
      if (c.width) {
        QVERIFY2(made->IsIndexed() == c.indexed, c.name);
        // The mask drops the top byte, so just the three colour bytes are compared.
        QCOMPARE(made->GetPixelColor(0, 0) & 0xFFFFFFu, c.left);
      }
      // The old program has to go first. In a plain assignment the new one would start while the
      // old one still runs, and would count as a second copy.
      app.reset();

      app = StartApp({Design(QStringLiteral("one.bmp"))});
      // The frame belonged to the program just destroyed, so the pointer is fetched again.
      frame = app->MainFrame();
      QApplication::clipboard()->setMimeData(c.data());
      frame->Action(kCmdPaste)->trigger();
      CDemoDoc& doc = *frame->ActiveDocument();
      QCOMPARE(HasFloatingLayer(doc), c.width != 0);
      if (c.width) {
        const DesignImage& layer = *doc.Slot(1).image;
        QCOMPARE(layer.GetWidth(), c.width);
        QVERIFY2(layer.IsIndexed() == c.indexed, c.name);
        QVERIFY2(IsTransparentLayerPixel(layer, 0, 0) == c.leftSeeThrough, c.name);
        QVERIFY2(IsTransparentLayerPixel(layer, 1, 0) == c.rightSeeThrough, c.name);
      }
    }
  }

  void toolsReachTheDesignThroughTheWindow() {
    auto app = StartApp({Design(QStringLiteral("two.bmp"))});
    CMainFrame* frame = app->MainFrame();
    CDemoView* view = frame->ActiveView();
    CDemoDoc* doc = frame->ActiveDocument();
    QVERIFY(view && doc);
    // Rows count from the bottom, so in a design of seven rows this is the top left knot, and the
    // text has the whole design to its right and below it.
    const QPoint knot = view->KnotCellOnWindow(0, 6).center();
    // The text tool's click writes the kept text into the knots as one undo step.
    TextRecord record = app->TextTool();
    record.SetText(u"I");
    record.font.height = 7;
    record.backgroundOn = true;
    record.backgroundOpacity = 0;
    record.textColor = MakeColor(0, 0, 200);
    record.backgroundColor = MakeColor(200, 0, 0);
    app->SetTextTool(record);
    // Choosing the text tool asks for its text. Nothing is scripted, so that dialog is cancelled
    // and the record set just above stays in force.
    frame->SelectTool(kToolText);
    QCOMPARE(frame->Context()->CurrentTool(), int(kToolText));
    // A copy of the nine bytes of the row. RawRow points into the living picture, so a kept
    // pointer would show the changed row on both sides of the comparison.
    const std::vector<uint8_t> before(doc->Background()->RawRow(6),
                                      doc->Background()->RawRow(6) + 9);
    view->ToolPress(knot, Qt::LeftButton, {});
    view->ToolRelease(knot, Qt::LeftButton, {});
    QVERIFY(doc->CanUndo());
    QVERIFY(std::vector<uint8_t>(doc->Background()->RawRow(6), doc->Background()->RawRow(6) + 9) !=
            before);
    QVERIFY(doc->IsModified());
    // Escape lets an active stamp go.
    frame->SelectTool(kToolStampPen);
    // A press with Ctrl held makes the stamp active; the plain release after it leaves it so.
    view->ToolPress(knot, Qt::LeftButton, Qt::ControlModifier);
    view->ToolRelease(knot, Qt::LeftButton, {});
    QVERIFY(frame->Context()->Stamp().stampActive);
    QTest::keyClick(view, Qt::Key_Escape);
    QVERIFY(!frame->Context()->Stamp().stampActive);
    // A selection makes the cancel command available; the command lets it go.
    QAction* cancel = frame->Design()->CancelSelectionAction();
    frame->UpdateCommands();
    QVERIFY(!cancel->isEnabled());
    // The command turns on at once, without another UpdateCommands: the selection itself brings it
    // up to date.
    view->SelectRows(2, 3);
    QVERIFY(cancel->isEnabled());
    cancel->trigger();
    QVERIFY(!HasSelection(*doc));
  }

  void knotReadoutTexts() {
    auto app = StartApp({Design(QStringLiteral("one.bmp"))});
    CMainFrame* frame = app->MainFrame();
    CDemoDoc& doc = *frame->ActiveDocument();
    StatusPanes* status = frame->Status();
    // Planted so that the check below can see the read-out clear the time pane.
    status->SetText(StatusPanes::kTime, QStringLiteral("Time (s): 0.001"));

    frame->SelectTool(kToolPen);
    // The small design gives knot (4, 0) the index (4 + 0) mod 5 = 4. The message counts from one
    // throughout: row 0 is height 1, column 4 is width 5 and index 4 is colour 5.
    frame->ShowKnotReadout(doc, 4, 0);  // palette index 4: colour code 5
    QCOMPARE(status->Text(StatusPanes::kMessage),
             QString::fromUtf8("ارتفاع: 1   عرض: 5    شماره رنگ: 5 "));
    QCOMPARE(status->Text(StatusPanes::kTime), QString());
    QVERIFY(status->SwatchPainted());
    QCOMPARE(status->SwatchColor(), MakeColor(10, 20, 30));

    frame->SelectTool(kToolMove);
    // The move tool shows a fixed text, whatever the knot.
    frame->ShowKnotReadout(doc, 1, 1);
    QCOMPARE(status->Text(StatusPanes::kMessage), QString::fromUtf8(kMoveToolReadout));

    frame->SelectTool(kToolFreeSelect);
    // The selection read-out puts the row before the column, both from one: column 2, row 3
    // becomes 4, 3.
    frame->ShowKnotReadout(doc, 2, 3);
    QCOMPARE(status->Text(StatusPanes::kMessage),
             QString::fromStdString(FormatReadout(kSelectionPointReadout, 4, 3)));

    frame->SelectTool(kToolText);
    frame->ShowKnotReadout(doc, 2, 3);
    QCOMPARE(status->Text(StatusPanes::kMessage), QString());

    status->SetText(StatusPanes::kTime, QStringLiteral("kept"));
    // Set by hand, without a layer behind it, because the read-out looks at this number alone. It
    // goes back to 0 at the end, so that the program does not shut down with a layer active that
    // does not exist.
    doc.activeLayer = 1;
    frame->SelectTool(kToolPen);
    frame->ShowKnotReadout(doc, 0, 0);
    QCOMPARE(status->Text(StatusPanes::kMessage), QString::fromUtf8(kFloatingLayerPrompt));
    QCOMPARE(status->Text(StatusPanes::kTime), QStringLiteral("kept"));
    doc.activeLayer = 0;
  }

  void textToolAsksForItsTextFirst() {
    auto app = StartApp();
    CMainFrame* frame = app->MainFrame();
    frame->Context()->SetActiveColor(MakeColor(1, 2, 3));
    const TextRecord kept = app->TextTool();
    std::vector<TextRecord> offered;
    // The dialog's answer reads this variable through a reference, so filling it in later changes
    // what the second dialog returns without a new script.
    std::optional<TextRecord> answer;  // cancelled first
    const auto textDialog = [&](const TextRecord& record) {
      offered.push_back(record);
      return answer;
    };
    // Two answers for the two times the tool is chosen; each dialog uses one up.
    dialogs_.script = {textDialog, textDialog};
    // Cancelling the dialog leaves the kept text alone but does not undo the choice: the text tool
    // is current all the same.
    frame->SelectTool(kToolText);
    QCOMPARE(offered.size(), size_t(1));
    QCOMPARE(offered[0].textColor, MakeColor(1, 2, 3));
    QVERIFY(app->TextTool() == kept);
    QCOMPARE(frame->Context()->CurrentTool(), int(kToolText));

    frame->SelectTool(kToolMove);
    // Starts from the record that was offered, so the active colour it carried is kept along with
    // the changes.
    answer = offered[0];
    answer->SetText(u"Tabriz");
    answer->alignment = kTextAlignRight;
    // The first choice went through SelectTool and this one goes through the tool's action; both
    // have to ask for the text.
    frame->Action(kToolText)->trigger();
    QCOMPARE(offered.size(), size_t(2));
    QVERIFY(app->TextTool() == *answer);
    QCOMPARE(frame->Context()->CurrentTool(), int(kToolText));
  }

  void penSizeField() {
    auto app = StartApp();
    CMainFrame* frame = app->MainFrame();
    frame->SelectTool(kToolPen);
    QComboBox* field = frame->Options()->PenSizeField();
    QCOMPARE(field->currentText(), QStringLiteral("1"));
    // The cleared field stays empty until something is typed. Had it put its 1 back at once, the 0
    // typed next would have made 10.
    field->lineEdit()->clear();
    QTest::keyClicks(field->lineEdit(), QStringLiteral("0"));
    QCOMPARE(frame->Context()->PenSize(), 1);
    QCOMPARE(field->currentText(), QStringLiteral("1"));
    field->lineEdit()->clear();
    // The size follows the typing without Enter; the last digit leaves it at 20.
    QTest::keyClicks(field->lineEdit(), QStringLiteral("20"));
    QCOMPARE(frame->Context()->PenSize(), 20);
    field->lineEdit()->selectAll();
    QTest::keyClicks(field->lineEdit(), QStringLiteral("x"));
    // Sent by hand, because no focus change ends the typing here. Text that is no number gives
    // size 1, not the 20 that was valid before it.
    emit field->lineEdit()->editingFinished();
    QCOMPARE(frame->Context()->PenSize(), 1);
    QCOMPARE(field->currentText(), QStringLiteral("1"));
    // The remaining fields are read untouched, so these are the values they start with.
    QCOMPARE(frame->Options()->MagicPenSizeField()->currentText(), QStringLiteral("5"));
    QCOMPARE(frame->Options()->StampScaleField()->text(), QStringLiteral("100"));
    QCOMPARE(frame->Options()->FillToleranceField()->text(), QStringLiteral("0"));
  }

  // The options of each tool show in one bar of one height, so the design never moves under
  // the pointer when the tool changes.
  void toolSwitchShowsOnlyItsOptionBar() {
    auto app = StartApp();
    CMainFrame* frame = app->MainFrame();
    frame->show();
    // A window that was never shown has no visible children and no final layout, and both are
    // checked below.
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    OptionBars* bars = frame->Options();
    QCOMPARE(frame->Context()->CurrentTool(), int(kToolMove));
    QCOMPARE(bars->Shown(), OptionBar::None);
    QVERIFY(bars->Bar()->isVisible());
    QCOMPARE(frame->toolBarArea(bars->Bar()), Qt::TopToolBarArea);
    // Taken once with no options showing. Each tool is compared with this same rectangle, so a bar
    // that grows by a single pixel fails.
    const QRect designArea = frame->MdiArea()->geometry();
    struct Case {
      int tool;
      OptionBar bar;
    };
    for (const Case& c :
         {Case{kToolFill, OptionBar::Fill}, Case{kToolPen, OptionBar::Pen},
          Case{kToolStampPen, OptionBar::MagicPen}, Case{kToolFreeSelect, OptionBar::Selection},
          Case{kToolMove, OptionBar::None}, Case{kToolZoom, OptionBar::None}}) {
      frame->Action(c.tool)->trigger();
      QCOMPARE(frame->Context()->CurrentTool(), c.tool);
      QVERIFY(frame->Action(c.tool)->isChecked());
      // Qt carries out a new layout through posted events. Without this the rectangle read below
      // could be the one from before the switch.
      QCoreApplication::processEvents();
      QCOMPARE(bars->Shown(), c.bar);
      // None has a page of its own too, which keeps the bar in place for tools without options.
      QVERIFY(bars->Page(c.bar)->isVisible());
      QVERIFY(bars->Bar()->isVisible());
      QCOMPARE(frame->MdiArea()->geometry(), designArea);
    }
    // The selection bar's rectangle button makes the rectangle tool current.
    frame->SelectTool(kToolFreeSelect);
    // The rectangle tool has no action of its own to press in this step; the bar's button has to
    // move the check mark on the tool actions as well as the current tool.
    bars->RectSelectButton()->trigger();
    QCOMPARE(frame->Context()->CurrentTool(), int(kToolRectSelect));
    QVERIFY(frame->Action(kToolRectSelect)->isChecked());
    QVERIFY(!frame->Action(kToolFreeSelect)->isChecked());
    // New outlines replace the selection until the user chooses adding.
    QVERIFY(bars->ModeButton(kSelectionReplace)->isChecked());
    QVERIFY(!bars->ModeButton(kSelectionAdd)->isChecked());
    QCOMPARE(frame->Context()->SelectionMode(), int(kSelectionReplace));
    bars->ModeButton(kSelectionAdd)->trigger();
    QCOMPARE(frame->Context()->SelectionMode(), int(kSelectionAdd));
  }

  void toolLabelsFollowTheOpenDesign() {
    auto app = StartApp();
    CMainFrame* frame = app->MainFrame();
    const ToolTexts* pen = FindTool(kToolPen);
    QCOMPARE(frame->Action(kToolPen)->text(), QString::fromUtf8(pen->appLabel));
    frame->OpenDesign(Design(QStringLiteral("one.bmp")));
    QCOMPARE(frame->Action(kToolPen)->text(), QString::fromUtf8(pen->designLabel));
  }

  void sampleDesignIsUntitled() {
    auto app = StartApp();
    app->SampleDesign();
    CDemoDoc* doc = app->MainFrame()->ActiveDocument();
    QVERIFY(doc);
    QVERIFY(doc->HasDesign());
    // The title is not a file name and the path is empty, so the design is not tied to the sample
    // file it was read from. Being unmodified, it can be closed without a question.
    QCOMPARE(doc->title, std::string("carpet1"));
    QCOMPARE(doc->carpetName, std::string(kSampleName));
    QCOMPARE(doc->carpetNameLatin, std::string(kSampleNameLatin));
    QVERIFY(doc->path.empty());
    QVERIFY(doc->autosaveName.empty());
    QVERIFY(!doc->IsModified());
  }

  void layerManagerFollowsTheFloatingLayer() {
    auto app = StartApp({Design(QStringLiteral("one.bmp"))});
    CMainFrame* frame = app->MainFrame();
    LayerManager* layers = frame->Layers();
    QCOMPARE(layers->ListedLayers(), QList<int>{0});
    QCOMPARE(layers->SelectedLayer(), 0);
    QVERIFY(!layers->MergeButton()->isEnabled());
    CDemoDoc& doc = *frame->ActiveDocument();
    DesignImage picture;
    picture.Create(2, 2, 24);
    // Row 0 is the bottom row of the layer. Laid at the top of a design of four rows, the two-row
    // layer covers rows 2 and 3, so this knot lands on (0, 2). That knot held index (0 + 2) mod 5
    // = 2, so finding 3 there afterwards proves the merge.
    picture.SetPixelColor(0, 0, MakeColor(0, 0, 200));
    PasteAsFloatingLayer(doc, std::move(picture), 0, 0, 1.0);
    // The list follows the document a moment later, through the event loop, so the check is
    // repeated until it holds or times out.
    QTRY_COMPARE(layers->ListedLayers(), (QList<int>{0, 1}));
    QCOMPARE(layers->SelectedLayer(), 1);
    QVERIFY(layers->MergeButton()->isEnabled());
    frame->ShowDesignStatus(doc, -1);
    QCOMPARE(frame->Status()->Text(StatusPanes::kImageSize), QStringLiteral("(2x2x24)"));
    // Sends the signal that asks for a merge without a press on the button. The handlers run at
    // once, so the results can be read on the next lines.
    emit layers->MergeRequested();
    QCOMPARE(layers->ListedLayers(), QList<int>{0});
    // The status bar tells the design's size again, not the merged layer's.
    QCOMPARE(frame->Status()->Text(StatusPanes::kImageSize), QStringLiteral("(6x4x8)"));
    QCOMPARE(doc.activeLayer, 0);
    // The layer lay at the top-left corner of the view: its bottom row on design row 2.
    QCOMPARE(int(doc.GetKnot(0, 2)), 3);  // the card's blue
    QVERIFY(doc.IsModified());
    // The merge has modified one.bmp, which other tests read, so the save question is answered
    // with no.
    dialogs_.script = {PromptAnswer::kNo};
    frame->CloseAllDesigns();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(layers->RowCount(), 0);
  }

  void closingAModifiedDesignAsks() {
    // This test saves over its file, so it works on a copy and leaves one.bmp as it was.
    QFile::copy(Design(QStringLiteral("one.bmp")), Design(QStringLiteral("copy.bmp")));
    auto app = StartApp({Design(QStringLiteral("copy.bmp"))});
    CMainFrame* frame = app->MainFrame();
    CDemoDoc& doc = *frame->ActiveDocument();
    // Knot (0, 0) had index 0, so reading 2 after the design is opened again can come from nothing
    // but the saved change.
    doc.SetKnot(0, 0, 2);
    doc.SetModifiedFlag(true);
    dialogs_.asked.clear();
    dialogs_.script = {PromptAnswer::kCancel};
    QVERIFY(!frame->CloseAllDesigns());  // cancelled: the design stays
    QCOMPARE(frame->DesignWindows().size(), 1);
    dialogs_.script = {PromptAnswer::kYes};  // saved to its own file, then closed
    QVERIFY(frame->CloseAllDesigns());
    const QString question = QString::fromUtf8(kSaveChangesQuestion).arg(QStringLiteral("copy.bmp"));
    // One question for each of the two attempts and nothing else: the save after yes went to the
    // design's own path without asking for a file name.
    QCOMPARE(dialogs_.asked, (QStringList{question, question}));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(frame->DesignWindows().size(), 0);
    const QList<DesignWindow*> reopened = frame->OpenDesign(Design(QStringLiteral("copy.bmp")));
    QCOMPARE(int(reopened.front()->Document().GetKnot(0, 0)), 2);
    QCOMPARE(frame->Recent()->Files().front(), Design(QStringLiteral("copy.bmp")));
  }

  void histogramCountsTheActiveDesign() {
    auto app = StartApp({Design(QStringLiteral("two.bmp"))});
    CMainFrame* frame = app->MainFrame();
    frame->Action(kCmdHistogram)->trigger();
    // isHidden reads the dock's own state, so the check does not depend on whether the main frame
    // is on the screen.
    QVERIFY(!frame->Dock(kCmdHistogram)->isHidden());
    QVERIFY(frame->Action(kCmdHistogram)->isChecked());
    // The counts arrive after the command has returned, so the check waits for them. Each of the 9
    // * 7 = 63 knots is counted once.
    QTRY_COMPARE(frame->HistogramView()->Plot()->Data().knots, uint64_t(9 * 7));
  }

  void activeColourBox() {
    auto app = StartApp();
    CMainFrame* frame = app->MainFrame();
    QCOMPARE(frame->Context()->ActiveColor(), 0xFFFFFFu);
    frame->Context()->SetActiveColor(MakeColor(200, 75, 90));
    // Field 0 shows the first part of the colour, 200, and field 2 the last. The test goes both
    // ways: from the context to the box, then from the box back to the context.
    QCOMPARE(frame->ActiveColorBox()->Field(0)->value(), 200);
    frame->ActiveColorBox()->Field(2)->setValue(100);
    QCOMPARE(frame->Context()->ActiveColor(), MakeColor(200, 75, 100));
  }

  void logoCaptionAndDocking() {
    auto app = StartApp();
    CMainFrame* frame = app->MainFrame();
    QCOMPARE(frame->MdiArea()->Caption(),
             QStringLiteral("5.8.1065 ") + QString::fromUtf8(kLogoCaption));
    QCOMPARE(frame->dockWidgetArea(frame->Dock(kCmdActiveColor)), Qt::RightDockWidgetArea);
    QCOMPARE(frame->dockWidgetArea(frame->Dock(kCmdLayerManager)), Qt::RightDockWidgetArea);
    QVERIFY(frame->Dock(kCmdHistogram)->isFloating());
    QVERIFY(frame->Dock(kCmdHistogram)->isHidden());
    QCOMPARE(frame->DesignBar()->allowedAreas(), Qt::LeftToolBarArea | Qt::RightToolBarArea);
    QCOMPARE(frame->StandardBar()->windowTitle(), QString::fromUtf8(kStandardBarTitle));
    // An ordinary double-click on the background asks for a design to open.
    // (The open dialog itself would wait for a user.)
    frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    // Cuts each connection of this signal, so the double-click opens no dialog. It has to come
    // before the spy is made, because it would disconnect the spy as well.
    QObject::disconnect(frame->MdiArea(), &CLogoMdi::OpenRequested, nullptr, nullptr);
    QSignalSpy open(frame->MdiArea(), &CLogoMdi::OpenRequested);
    // A double-click reaches a widget as press, release, double-click, release.
    QWidget* background = frame->MdiArea()->viewport();
    // The viewport is the widget that receives the mouse over the background, so the events go to
    // it and not to the area around it.
    const QPointF at = background->rect().center();
    for (const auto& [type, buttons] :
         {std::pair{QEvent::MouseButtonPress, Qt::MouseButtons(Qt::LeftButton)},
          std::pair{QEvent::MouseButtonRelease, Qt::MouseButtons()},
          std::pair{QEvent::MouseButtonDblClick, Qt::MouseButtons(Qt::LeftButton)},
          std::pair{QEvent::MouseButtonRelease, Qt::MouseButtons()}}) {
      // The button argument names the button that caused the event, the one after it those held
      // down once it has happened: left after a press, none after a release.
      QMouseEvent event(type, at, background->mapToGlobal(at), Qt::LeftButton, buttons,
                        Qt::NoModifier);
      QApplication::sendEvent(background, &event);
    }
    QCOMPARE(open.count(), 1);
  }

  // Typing in an option bar ends with Enter or Escape, and a dialog ends when it closes: the
  // keys then belong to the design, where the tool keys and "+" act.
  void keysGoBackToTheDesign() {
    auto app = StartApp();
    CMainFrame* frame = app->MainFrame();
    frame->show();
    // Keyboard focus works only in the active window, so being exposed is not enough for this
    // test.
    QVERIFY(QTest::qWaitForWindowActive(frame));
    frame->OpenDesign(Design(QStringLiteral("two.bmp")));
    CDemoView* view = frame->ActiveView();
    QVERIFY(view);
    frame->SelectTool(kToolPen);
    // The keys go where the keyboard sends them: to the focused list, not to its field.
    QComboBox* penSize = frame->Options()->PenSizeField();
    penSize->setFocus();
    QVERIFY(penSize->hasFocus());
    // Selected first, so the 3 replaces the old size; otherwise it would be added to it, as in 13.
    penSize->lineEdit()->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(view->hasFocus());
    QCOMPARE(frame->Context()->PenSize(), 3);
    QCOMPARE(penSize->currentText(), QStringLiteral("3"));

    frame->SelectTool(kToolFill);
    QLineEdit* tolerance = frame->Options()->FillToleranceField();
    tolerance->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(view->hasFocus());

    // A modal dialog, closed with the focus elsewhere before it opened.
    tolerance->setFocus();
    QDialog dialog(frame);
    // Fires as soon as exec runs its event loop and closes the dialog. Without it exec would wait
    // for a user.
    QTimer::singleShot(0, &dialog, &QDialog::reject);
    dialog.exec();
    QTRY_VERIFY(view->hasFocus());
  }

  // Each design opens whole beside its colour card, never exactly over another window, and the
  // menu "پنجره" lists the open designs, arranges them and brings the chosen one forward.
  void designWindowsFitSpreadAndAreListed() {
    auto app = StartApp();
    CMainFrame* frame = app->MainFrame();
    frame->resize(1200, 900);
    frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    QList<DesignWindow*> windows;
    // The same file opened three times gives three windows, not one brought forward again.
    for (int i = 0; i < 3; ++i) windows << frame->OpenDesign(Design(QStringLiteral("two.bmp")));
    QCOMPARE(windows.size(), 3);
    for (DesignWindow* w : windows) {
      // The whole design shows, and the card at the width of its columns.
      QCOMPARE(w->View()->horizontalScrollBar()->maximum(), 0);
      QCOMPARE(w->View()->verticalScrollBar()->maximum(), 0);
      QWidget* card = w->Body()->widget(1);
      QVERIFY(card && card->isVisible());
      // The card is the second widget of the splitter. It must be exactly as wide as its columns
      // ask for, so neither squeezed by the design nor stretched.
      QCOMPARE(card->width(), card->sizeHint().width());
      for (DesignWindow* other : windows)
        if (other != w) QVERIFY(other->pos() != w->pos());
    }
    QMenu* menu = frame->WindowMenu();
    // The menu brings its list up to date when it is about to open. Sending the signal does that
    // without showing a popup that would wait for a click.
    emit menu->aboutToShow();
    QStringList listed;
    QList<QAction*> designs;
    for (QAction* a : menu->actions())
      if (a->isCheckable()) {
        listed << a->text();
        designs << a;
      }
    QCOMPARE(listed.size(), 3);
    // The entry may put something in front of the window's title, so only its end is compared.
    QVERIFY(listed.front().endsWith(windows.front()->windowTitle()));
    QVERIFY(designs.back()->isChecked());  // the newest is the active one
    designs.front()->trigger();
    QCOMPARE(frame->ActiveDesignWindow(), windows.front());
    QVERIFY(menu->actions().contains(frame->Action(kCmdCascade)));
    QVERIFY(menu->actions().contains(frame->Action(kCmdTile)));
    QVERIFY(frame->IsCommandEnabled(kCmdTile));
    frame->Action(kCmdTile)->trigger();
    // Each pair of different windows is checked; windows that merely touch do not intersect.
    for (DesignWindow* w : windows)
      for (DesignWindow* other : windows)
        if (other != w) QVERIFY(!w->geometry().intersects(other->geometry()));
  }

  void barsComeBackWhereTheyWereLeft() {
    // Earlier tests may have stored their bars on closing. The group is removed so that this one
    // starts from the defaults, and again at the end so that later ones do too.
    ProfileStore().remove(QStringLiteral("Bars"));
    {
      // The inner block ends this program before the next one starts, so the second reads what the
      // first stored on closing.
      auto app = StartApp();
      CMainFrame* frame = app->MainFrame();
      frame->Dock(kCmdLayerManager)->hide();
      frame->MoreBar()->hide();
      QVERIFY(frame->close());
    }
    auto app = StartApp();
    CMainFrame* frame = app->MainFrame();
    QVERIFY(frame->Dock(kCmdLayerManager)->isHidden());
    QVERIFY(frame->MoreBar()->isHidden());
    QVERIFY(!frame->StandardBar()->isHidden());
    // The option bar shows the tool's options, not the last exit's.
    QCOMPARE(frame->Options()->Shown(), OptionBar::None);
    QVERIFY(!frame->Options()->Bar()->isHidden());
    ProfileStore().remove(QStringLiteral("Bars"));
  }

  void resetCommandKeepsTheFile() {
    auto app = StartApp();
    app->Settings().DasteRaj = 99;
    app->MainFrame()->Action(kCmdResetSettings)->trigger();
    QCOMPARE(app->Settings(), CarpetSettings());
    // The message is taken with its length and not read up to a terminating zero, so the size has
    // to be passed along.
    QCOMPARE(QString::fromStdString(prompt_.shown.back()),
             QString::fromUtf8(kSettingsResetMessage.data(), int(kSettingsResetMessage.size())));
  }

  void screenValuesAtExit() {
    const QSize screen(1400, 900);
    // The window hangs over the lower right corner and is moved until 100 pixels of it are within
    // the screen each way: 1400 - 100 = 1300 and 900 - 100 = 800. Its size is kept.
    ScreenValues v = ScreenValuesAtExit(false, false, QRect(1350, 880, 400, 300), screen);
    QVERIFY(v.rect);
    QCOMPARE(v.rect->topLeft(), QPoint(1300, 800));
    QCOMPARE(v.rect->size(), QSize(400, 300));
    // A maximized window gives no rectangle, since its size is that of the screen and not one to
    // open with. The second flag, tried last, leaves the rectangle out as well.
    v = ScreenValuesAtExit(true, false, QRect(10, 10, 400, 300), screen);
    QVERIFY(v.maximized);
    QVERIFY(!v.rect);
    QVERIFY(!ScreenValuesAtExit(false, true, QRect(10, 10, 400, 300), screen).rect);
  }

  void helpOpensAtItsTopic() {
    auto app = StartApp();
    app->ShowHelp();
    QVERIFY(app->Help());
    QCOMPARE(app->Help()->CurrentTopic(), QStringLiteral("intro.htm"));
    // The text of the page is looked at too, because the topic alone could be set without the page
    // having loaded.
    QVERIFY(app->Help()->Browser()->toPlainText().contains(QString::fromUtf8(kSampleName)));
    // An absent page falls back to the first one.
    app->ShowHelp(QStringLiteral("missing.htm"));
    QCOMPARE(app->Help()->CurrentTopic(), QStringLiteral("intro.htm"));
  }

  void closingWritesTheSettings() {
    // Removed first, so the file found after closing can only have been written by this program.
    QFile::remove(QString::fromStdString(SettingsFilePath()));
    auto app = StartApp({Design(QStringLiteral("one.bmp"))});
    app->Settings().DasteRaj = 37;
    QVERIFY(app->MainFrame()->close());
    QVERIFY(QFile::exists(QString::fromStdString(SettingsFilePath())));
    // Read into fresh settings, so the 37 comes from the file and not from the program's memory.
    CarpetSettings read;
    read.LoadSettings(SettingsFilePath());
    QCOMPARE(read.DasteRaj, 37);
    QCOMPARE(ProfileStore().value(QStringLiteral("Screen/maximized")).toInt(), 0);
  }

  // The figures pane docks beside the canvas and the card; a window near the right edge of the
  // area moves back into it as it widens, so neither the canvas nor the pane is out of sight.
  void figuresPaneDocksWithinTheArea() {
    auto app = StartApp();
    CMainFrame* frame = app->MainFrame();
    frame->resize(1200, 900);
    frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    DesignWindow* window = frame->OpenDesign(Design(QStringLiteral("two.bmp"))).front();
    const QWidget* area = frame->MdiArea()->viewport();
    // Leaves four pixels to the right of the window, far less than the pane needs, so the window
    // has to move left as it widens.
    window->move(area->width() - window->width() - 4, 10);
    QVERIFY(frame->IsCommandEnabled(kCmdWeavingFigures));
    frame->Action(kCmdWeavingFigures)->trigger();
    WeavingFiguresPane* pane = frame->FiguresPaneOf(window, false);
    QVERIFY(pane && pane->isVisible());
    QVERIFY(frame->Action(kCmdWeavingFigures)->isChecked());
    // right() is the last column inside the window, so being less than the width of the area means
    // that the window ends within it.
    QVERIFY(window->geometry().right() < area->width());
    QVERIFY(window->x() >= 0);
    QCOMPARE(window->Body()->indexOf(pane), window->Body()->count() - 1);
    QCOMPARE(pane->Figures().width, 9);
  }

  // The photo dialog is offered the cards of the open 8-bit designs; after it, and after the
  // clean-up, the design's "ارقام بافنده" pane shows the figures before and after. The rates
  // changed in one pane reach every pane and stay for the next run.
  void weaversFiguresPaneAndRates() {
    auto app = StartApp({Design(QStringLiteral("one.bmp")), Design(QStringLiteral("two.bmp"))});
    CMainFrame* frame = app->MainFrame();
    // Taken before the photo is added. The photo is no 8-bit design, so its title must be missing
    // from the cards offered.
    QStringList titles;
    for (DesignWindow* w : frame->DesignWindows()) titles << QString::fromStdString(w->Document().title);
    auto photo = std::make_unique<DesignImage>();
    photo->Create(48, 32, 24);
    // Gives the photo many colours to reduce. The first two parts stay in range, at most 47 * 5 =
    // 235 and 31 * 7 = 217; the third wraps at 256, so 47 * 31 = 1457 becomes 177.
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 48; ++x) photo->SetPixelColor(x, y, MakeColor(uint8_t(x * 5), uint8_t(y * 7), uint8_t(x * y)));
    auto doc = std::make_unique<CDemoDoc>();
    doc->SetBackground(std::move(photo));
    doc->title = "photo";
    DesignWindow* window = frame->AddDesign(std::move(doc));
    // The figures need an indexed design, and the photo has 24 bits.
    QVERIFY(!frame->IsCommandEnabled(kCmdWeavingFigures));

    QStringList offered;
    dialogs_.script.push_back(nilgo::testing::ScriptedDialogs::PictureDesignAnswer(
        [&](const DesignImage& picture, const PictureDesignSetup& setup) -> std::optional<PictureDesign> {
          for (const CardChoice& c : setup.cards) offered << c.title;
          ReductionOptions options;
          options.colours = 5;
          options.diffuse = true;
          options.fixed = setup.cards.front().colours;
          ReductionResult r = ReduceColours(picture, options);
          // The figures have to be worked out before the next line moves the design out of the
          // result. They serve as both the figures before and those after, as the pane needs just
          // a pair to show.
          const WeavingFigures before = ComputeWeavingFigures(*r.design);
          return PictureDesign{std::move(*r.design), before, before};
        }));
    frame->Design()->PictureToDesignAction()->trigger();
    QCOMPARE(offered, titles);
    // The design opens in a window of its own, the active one; the photo's stays.
    DesignWindow* made = frame->ActiveDesignWindow();
    QVERIFY(made && made != window);
    QVERIFY(!window->Document().Background()->IsIndexed());
    WeavingFiguresPane* pane = frame->FiguresPaneOf(made, false);
    QVERIFY(pane && !pane->isHidden() && pane->Before());
    QVERIFY(frame->IsCommandEnabled(kCmdWeavingFigures));
    QVERIFY(frame->Action(kCmdWeavingFigures)->isChecked());
    // The command is a switch: the pane is already showing, so this hides it, and the clean-up has
    // something to bring back.
    frame->Action(kCmdWeavingFigures)->trigger();
    QVERIFY(pane->isHidden());

    // The clean-up shows the pane again with the figures before it.
    dialogs_.script.push_back(nilgo::testing::ScriptedDialogs::CleanUpAnswer{3});
    frame->Design()->CleanUpAction()->trigger();
    QVERIFY(!pane->isHidden());
    QVERIFY(pane->Before());
    // The reduction spread its error over neighbouring knots, which leaves single knots of a
    // colour. There must be some before the clean-up, or finding none after it would prove
    // nothing.
    QVERIFY(pane->Before()->loneKnots > 0);
    QCOMPARE(pane->Figures().loneKnots, int64_t(0));

    WeavingFiguresPane* other = frame->FiguresPaneOf(frame->DesignWindows().front(), true);
    QVERIFY(other != pane);
    // The field is found by its object name, so renaming it in the pane breaks this line. Setting
    // the value acts like a user's change and passes it on.
    pane->findChild<QDoubleSpinBox*>("secondsPerChange")->setValue(9);
    QCOMPARE(other->Rates().secondsPerChange, 9.0);
    QCOMPARE(frame->Rates().secondsPerChange, 9.0);
    // Read back from the store, not from the frame, which shows that the change was written at
    // once. The other rate keeps its default.
    QCOMPARE(ReadWeavingRates().secondsPerChange, 9.0);
    QCOMPARE(ReadWeavingRates().knotsPerDay, WeavingRates{}.knotsPerDay);
    // Puts the default rates back in the store, so the 9 does not reach a later program of the
    // same run.
    WriteWeavingRates(WeavingRates{});
  }
};

// Creates the application object before the test class, whose tests need it for their widgets and
// the clipboard.
QTEST_MAIN(ShellTest)
#include "shell_test.moc"
