// Nothing a designer makes is lost: the question before a file that cannot keep the colour
// card, with each of its answers; the photo's design saved as a BMP of its own; the unsaved
// mark after save as and undo; a design never saved brought back after a crash; automatic saves
// that cannot be read set aside. Every message and question is answered by the scripted dialog
// runner, as the program asks them of the real one.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/canvas/demo_view.h"
#include "app/canvas/design_actions.h"
#include "app/shell/command_ids.h"
#include "app/shell/demo_app.h"
#include "app/shell/design_window.h"
#include "app/shell/main_frame.h"
#include "app/shell/shell_texts.h"
#include "core/io/design_files.h"
#include "core/io/recovery_walk.h"
#include "core/photo/colour_reduction.h"
#include "core/settings/folders.h"
#include "core/tools/pen_tools.h"
#include "headless_app.h"
#include "scripted_dialogs.h"
#include "small_design.h"

using namespace nilgo;
using Scripted = nilgo::testing::ScriptedDialogs;

namespace {

bool WriteDesign(const QString& path) {
  std::unique_ptr<CDemoDoc> doc = nilgo::testing::MakeSmallDesign(6, 4);
  SilentPrompt silent;
  return SaveDesignFile(*doc, path.toStdString(), CarpetSettings(), silent);
}

bool WritePhoto(const QString& path) {
  auto photo = std::make_unique<DesignImage>();
  photo->Create(24, 16, 24);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 24; ++x)
      photo->SetPixelColor(x, y, MakeColor(uint8_t(x * 10), uint8_t(y * 15), uint8_t(x * y)));
  CDemoDoc doc;
  doc.SetBackground(std::move(photo));
  SilentPrompt silent;
  return SaveDesignFile(doc, path.toStdString(), CarpetSettings(), silent);
}

QByteArray Contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString SaveAsked(const QString& proposed) {
  return QStringLiteral("save file ") + QString::fromUtf8(kSaveDialogTitle) + QLatin1Char(' ') +
         proposed;
}

}  // namespace

class SavingTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir root_;
  QString program_;
  QString designs_;
  Scripted dialogs_;

  // Messages and questions reach the scripted runner through the program's own prompt.
  std::unique_ptr<CDemoApp> StartApp(const QStringList& files = {}) {
    auto app = std::make_unique<CDemoApp>(
        nilgo::testing::HeadlessAppOptions(program_, {program_}, nullptr, &dialogs_));
    if (!app->Start(files)) return nullptr;
    return app;
  }

  QString Design(const QString& name) const { return designs_ + QLatin1Char('/') + name; }
  static QString RecoverFolder() { return QString::fromStdString(AutoRecoverFolder()); }

  // The design of the window, changed by one pen dab as the canvas makes it.
  static void Dab(CDemoDoc& doc, int x) {
    SilentPrompt silent;
    PenPress(doc, x, 0, 1, doc.Background()->GetPaletteColorValue(3), silent);
  }

 private slots:
  void initTestCase() {
    QVERIFY(root_.isValid());
    program_ = nilgo::testing::MakeProgramFolder(root_);
    QVERIFY(!program_.isEmpty());
    qputenv("XDG_CONFIG_HOME", (root_.path() + QStringLiteral("/config")).toUtf8());
    designs_ = root_.path() + QStringLiteral("/designs");
    QVERIFY(QDir().mkpath(designs_));
  }

  void init() {
    dialogs_.script.clear();
    dialogs_.asked.clear();
    QDir(RecoverFolder()).removeRecursively();
  }

  // Save As PNG of an 8-bit design asks first; each answer does what it says.
  void saveAsPngAsksAndEachAnswerKeepsTheDesign_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("written");  // the file the save wrote, "" for none
    QTest::addColumn<bool>("saved");       // the design is now its file's, unmarked
    QTest::newRow("save as BMP instead") << 0 << "named.bmp" << true;
    QTest::newRow("only the picture") << 1 << "named.png" << false;
    QTest::newRow("cancel") << 2 << "" << false;
  }
  void saveAsPngAsksAndEachAnswerKeepsTheDesign() {
    QFETCH(int, answer);
    QFETCH(QString, written);
    QFETCH(bool, saved);
    const QString own = Design(QStringLiteral("own%1.bmp").arg(answer));
    QVERIFY(WriteDesign(own));
    const QByteArray ownBytes = Contents(own);
    auto app = StartApp({own});
    QVERIFY(app);
    CMainFrame* frame = app->MainFrame();
    DesignWindow* window = frame->ActiveDesignWindow();
    CDemoDoc& doc = window->Document();
    doc.Background()->SetColorName(0, u"لاکی");  // colour 1 renamed
    Dab(doc, 0);
    window->UpdateTitle();
    const std::vector<uint8_t> knots = doc.Background()->RawPixels();

    const QString png = Design(QStringLiteral("named.png"));
    const QString bmp = Design(QStringLiteral("named.bmp"));
    for (const QString& file : {png, bmp, bmp + QStringLiteral(".ini")}) QFile::remove(file);
    dialogs_.script = {Scripted::PathAnswer{png}, Scripted::ChoiceAnswer{answer}};
    if (answer == 0) dialogs_.script.push_back(Scripted::PathAnswer{bmp});
    frame->Action(kCmdSaveAs)->trigger();
    QVERIFY(dialogs_.script.empty());

    QStringList asked = {SaveAsked(Design(QStringLiteral("own%1.bmp").arg(answer))),
                         dialogs_.asked.value(1)};
    if (answer == 0) asked << SaveAsked(bmp);
    QCOMPARE(dialogs_.asked, asked);
    QVERIFY(dialogs_.asked.value(1).startsWith(QString::fromUtf8(kCardNotKeptQuestion)));

    QCOMPARE(QFile::exists(png), written == QStringLiteral("named.png"));
    QCOMPARE(QFile::exists(bmp), written == QStringLiteral("named.bmp"));
    QCOMPARE(QFile::exists(bmp + QStringLiteral(".ini")), saved);
    QVERIFY(!QFile::exists(png + QStringLiteral(".ini")));
    // The open design keeps its 8-bit raster and card whatever was answered.
    QVERIFY(doc.Background()->IsIndexed());
    QVERIFY(doc.Background()->RawPixels() == knots);
    QVERIFY(doc.Background()->ColorName(0) == u"لاکی");
    QCOMPARE(doc.IsModified(), !saved);
    QCOMPARE(QString::fromStdString(doc.path), saved ? bmp : own);
    QCOMPARE(window->windowTitle().endsWith(QStringLiteral(" *")), !saved);
    QCOMPARE(Contents(own), ownBytes);  // its own file untouched until it is saved there
    if (written == QStringLiteral("named.png")) {
      // The picture is a true-colour file of the same knots.
      OpenContext context;
      OpenResult picture = OpenDesignFile(png.toStdString(), context);
      QVERIFY(picture.ok);
      QCOMPARE(picture.docs.front()->Background()->GetBpp(), 24);
      QCOMPARE(picture.docs.front()->Background()->GetWidth(), 6);
    }
    dialogs_.script = {PromptAnswer::kNo};
    frame->CloseAllDesigns();
  }

  // The photo's design is a new untitled design; Ctrl+S asks where, proposing the photo's
  // name as a BMP beside it, and the photo is never written.
  void photoDesignSavesAsANewBmp() {
    const QString photo = Design(QStringLiteral("باغ.png"));
    QVERIFY(WritePhoto(photo));
    const QByteArray photoBytes = Contents(photo);
    auto app = StartApp({photo});
    QVERIFY(app);
    CMainFrame* frame = app->MainFrame();
    DesignWindow* photoWindow = frame->ActiveDesignWindow();
    dialogs_.script.push_back(Scripted::PictureDesignAnswer(
        [](const DesignImage& picture, const PictureDesignSetup&) -> std::optional<PictureDesign> {
          ReductionOptions options;
          options.colours = 16;
          ReductionResult r = ReduceColours(picture, options);
          if (!r.design) return std::nullopt;
          const WeavingFigures figures = ComputeWeavingFigures(*r.design);
          return PictureDesign{std::move(*r.design), figures, figures};
        }));
    frame->Design()->PictureToDesignAction()->trigger();
    DesignWindow* designWindow = frame->ActiveDesignWindow();
    QVERIFY(designWindow && designWindow != photoWindow);
    CDemoDoc& design = designWindow->Document();
    QVERIFY(design.Background()->IsIndexed());
    QVERIFY(design.path.empty());
    QVERIFY(designWindow->windowTitle().endsWith(QStringLiteral(" *")));

    // Only the picture, as a PNG: the design stays untitled and marked.
    const QString picture = Design(QStringLiteral("باغ-تصویر.png"));
    const QString proposed = Design(QStringLiteral("باغ.bmp"));
    dialogs_.asked.clear();
    dialogs_.script = {Scripted::PathAnswer{picture}, Scripted::ChoiceAnswer{1}};
    frame->Action(kCmdSaveAs)->trigger();
    QCOMPARE(dialogs_.asked.value(0), SaveAsked(proposed));
    QVERIFY(QFile::exists(picture));
    QVERIFY(design.path.empty());
    QVERIFY(design.IsModified());

    // Ctrl+S asks where, proposing the photo's name as a BMP.
    dialogs_.asked.clear();
    dialogs_.script = {Scripted::PathAnswer{proposed}};
    frame->Action(kCmdSave)->trigger();
    QCOMPARE(dialogs_.asked, QStringList{SaveAsked(proposed)});
    QVERIFY(QFile::exists(proposed));
    QVERIFY(QFile::exists(proposed + QStringLiteral(".ini")));
    QCOMPARE(QString::fromStdString(design.path), proposed);
    QVERIFY(!design.IsModified());
    QVERIFY(design.Background()->IsIndexed());
    // The photo: untouched on disk, still open, still its own.
    QCOMPARE(Contents(photo), photoBytes);
    QVERIFY(!QFile::exists(photo + QStringLiteral(".ini")));
    QCOMPARE(QString::fromStdString(photoWindow->Document().path), photo);
    QVERIFY(!photoWindow->Document().Background()->IsIndexed());
    QVERIFY(!photoWindow->Document().IsModified());
    QVERIFY(frame->CloseAllDesigns());
  }

  // Save As, Ctrl+Z: the design differs from its file, so its title is marked and Close asks;
  // Ctrl+Y brings the saved state back, and Close no longer asks.
  void undoAfterSaveAsMarksTheDesignAndCloseAsks() {
    const QString own = Design(QStringLiteral("marked.bmp"));
    QVERIFY(WriteDesign(own));
    auto app = StartApp({own});
    QVERIFY(app);
    CMainFrame* frame = app->MainFrame();
    DesignWindow* window = frame->ActiveDesignWindow();
    CDemoDoc& doc = window->Document();
    QVERIFY(!doc.IsModified());
    Dab(doc, 1);
    doc.UpdateAllViews();
    QVERIFY(window->windowTitle().endsWith(QStringLiteral(" *")));
    const QString other = Design(QStringLiteral("marked-2.bmp"));
    dialogs_.script = {Scripted::PathAnswer{other}};
    frame->Action(kCmdSaveAs)->trigger();
    QCOMPARE(window->windowTitle(), QStringLiteral("marked-2.bmp"));

    frame->Design()->UndoAction()->trigger();  // Ctrl+Z
    QVERIFY(doc.IsModified());
    QCOMPARE(window->windowTitle(), QStringLiteral("marked-2.bmp *"));
    dialogs_.asked.clear();
    dialogs_.script = {PromptAnswer::kCancel};
    frame->Action(kCmdClose)->trigger();
    const QString question =
        QString::fromUtf8(kSaveChangesQuestion).arg(QStringLiteral("marked-2.bmp"));
    QCOMPARE(dialogs_.asked, QStringList{question});
    QCOMPARE(frame->DesignWindows().size(), 1);

    frame->Design()->RedoAction()->trigger();  // Ctrl+Y: back to what the file holds
    QVERIFY(!doc.IsModified());
    QCOMPARE(window->windowTitle(), QStringLiteral("marked-2.bmp"));
    dialogs_.asked.clear();
    frame->Action(kCmdClose)->trigger();
    QVERIFY(dialogs_.asked.isEmpty());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(frame->DesignWindows().size(), 0);
  }

  // A new design never saved is saved automatically once changed, and a start after a crash
  // offers it again as an unsaved design.
  void neverSavedDesignIsRecoveredAfterACrash() {
    QString kept = root_.path() + QStringLiteral("/crash");
    std::vector<uint8_t> knots;
    {
      auto app = StartApp();
      QVERIFY(app);
      app->Settings().m_AutosavePeriod = 1;  // five minutes
      CMainFrame* frame = app->MainFrame();
      std::unique_ptr<CDemoDoc> fresh = nilgo::testing::MakeSmallDesign(7, 5);
      fresh->title = app->NextUntitledTitle().toStdString();
      fresh->SetModifiedFlag(true);
      DesignWindow* window = frame->AddDesign(std::move(fresh));
      CDemoDoc& doc = window->Document();
      Dab(doc, 2);
      knots = doc.Background()->RawPixels();
      CDemoView* view = window->View();
      int saves = 0;
      for (int t = 1; t <= 11 * 60; ++t) saves += view->AutosaveTick(t) ? 1 : 0;
      QCOMPARE(saves, 1);
      QVERIFY(!doc.autosaveName.empty());
      const QString saved = RecoverFolder() + QLatin1Char('/') + QString::fromStdString(doc.autosaveName);
      QVERIFY(QFile::exists(saved));
      // The crash: what the folder holds at this moment is what the next start finds.
      QVERIFY(QDir().mkpath(kept));
      for (const QString& name : QDir(RecoverFolder()).entryList(QDir::Files))
        QVERIFY(QFile::copy(RecoverFolder() + QLatin1Char('/') + name, kept + QLatin1Char('/') + name));
    }
    for (const QString& name : QDir(kept).entryList(QDir::Files))
      QVERIFY(QFile::rename(kept + QLatin1Char('/') + name, RecoverFolder() + QLatin1Char('/') + name));
    auto app = StartApp();
    QVERIFY(app);
    const QList<DesignWindow*> windows = app->MainFrame()->DesignWindows();
    QCOMPARE(windows.size(), 1);
    const CDemoDoc& back = windows.front()->Document();
    QVERIFY(back.Background()->RawPixels() == knots);
    QVERIFY(back.IsModified());
    QVERIFY(back.path.empty());
    QVERIFY(windows.front()->windowTitle().endsWith(QStringLiteral(" *")));
  }

  // Ten unreadable files in the folder: one message naming them, and the real automatic save
  // is offered.
  void unreadableAutomaticSavesAreToldOnceAndSetAside() {
    QVERIFY(QDir().mkpath(RecoverFolder()));
    for (int i = 0; i < 10; ++i) {
      QFile junk(RecoverFolder() + QStringLiteral("/a%1.bmp").arg(i));
      QVERIFY(junk.open(QIODevice::WriteOnly));
      junk.write("not a picture");
    }
    QVERIFY(WriteDesign(RecoverFolder() + QStringLiteral("/z_autosave1.bmp")));
    auto app = StartApp();
    QVERIFY(app);
    const QList<DesignWindow*> windows = app->MainFrame()->DesignWindows();
    QCOMPARE(windows.size(), 1);
    QCOMPARE(windows.front()->Document().title, std::string("z_autosave1.bmp"));
    QCOMPARE(dialogs_.asked.size(), 1);
    QVERIFY(dialogs_.asked.front().contains(QStringLiteral("a9.bmp")));
    QVERIFY(QFile::exists(RecoverFolder() + QLatin1Char('/') + QString::fromUtf8(kSetAsideFolder) +
                          QStringLiteral("/a0.bmp")));
  }
};

QTEST_MAIN(SavingTest)
#include "saving_test.moc"
