// The print windows driven without a screen: the coded-map command refuses a design whose
// colours are numbered out of order, the range dialog refuses a bad range, and a job saved as
// PDF has the pages the engine counted.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QToolBar>
#include <memory>

#include "../core/fake_prompt.h"
#include "app/canvas/demo_view.h"
#include "app/dialogs/coded_map_settings_page.h"
#include "app/dialogs/map_report_pages.h"
#include "app/dialogs/settings_sheet.h"
#include "app/print/coded_map_range_dialog.h"
#include "app/print/print_commands.h"
#include "app/print/print_preview_window.h"
#include "app/common/command_ids.h"
#include "app/shell/demo_app.h"
#include "app/shell/main_frame.h"
#include "app/shell/profile_values.h"
#include "core/io/design_files.h"
#include "core/io/new_design.h"
#include "core/model/demo_doc.h"
#include "core/print/coded_map_layout.h"
#include "core/settings/carpet_settings.h"
#include "core/util/prompt.h"
#include "core/util/text.h"
#include "qtprint/print_fonts.h"
#include "qtprint/qpainter_surface.h"
#include "headless_app.h"
#include "scripted_dialogs.h"
#include "small_design.h"

using namespace nilgo;

namespace {

// Records every text and answers no to every question.
using RecordingPrompt = nilgo::testing::FakePrompt;
using nilgo::testing::ScriptedDialogs;

// An 8-bit design of w × h knots whose knot (x, y) has palette index (x + y) mod 5.
std::unique_ptr<CDemoDoc> MakeDesign(int w, int h) {
  std::unique_ptr<CDemoDoc> doc = nilgo::testing::MakeSmallDesign(w, h);
  doc->carpetName = "print test";
  return doc;
}

QList<PrintPreviewWindow*> OpenPreviews() {
  QList<PrintPreviewWindow*> found;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* preview = qobject_cast<PrintPreviewWindow*>(w); preview && preview->isVisible())
      found.append(preview);
  return found;
}

int PdfPages(const QString& path) {
  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {path});
  if (!info.waitForFinished(20000)) return -1;
  for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split('\n'))
    if (line.startsWith(QStringLiteral("Pages:"))) return line.mid(6).trimmed().toInt();
  return -1;
}

QString Run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(120000)) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

// "595.276 x 841.89": the first page's sheet in points.
QSizeF PdfSheet(const QString& path) {
  for (const QString& line : Run(QStringLiteral("pdfinfo"), {path}).split('\n')) {
    if (!line.startsWith(QStringLiteral("Page size:"))) continue;
    const QStringList parts = line.mid(10).simplified().split(' ');
    if (parts.size() >= 3) return QSizeF(parts[0].toDouble(), parts[2].toDouble());
  }
  return {};
}

// The text of every page, as a reader of the PDF gets it; pages end with a form feed.
QString PdfText(const QString& path) {
  return Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

std::unique_ptr<CDemoDoc> OpenSample() {
  SilentPrompt silent;
  OpenContext context;
  context.prompt = &silent;
  OpenResult opened = OpenDesignFile(std::string(NILGO_RESOURCES) + "/sample.bmp", context);
  if (!opened.ok || opened.docs.empty()) return nullptr;
  return std::move(opened.docs.front());
}

// The coded map's preview over rows from..to, its range dialog answered.
PrintPreviewWindow* CodedMapPreview(QWidget* parent, const CDemoDoc& doc,
                                    const CarpetSettings& settings, Prompt& prompt,
                                    DialogRunner& dialogs, int toRow) {
  return PrintCodedMapPreview(parent, doc, settings, prompt, dialogs,
                              [toRow](CDlgCodingSettingWindow& dialog) {
    dialog.ToRowEdit()->setText(QString::number(toRow));
    dialog.accept();
    return dialog.result() == QDialog::Accepted;
  });
}

// The program with its data and profile in a folder of its own, not yet started.
struct StartedApp {
  QTemporaryDir root;
  RecordingPrompt prompt;
  nilgo::testing::ScriptedDialogs dialogs;
  std::unique_ptr<CDemoApp> app;
  StartedApp() {
    qputenv("NILGO_DATA_DIR", (root.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (root.path() + QStringLiteral("/config")).toUtf8());
    app = std::make_unique<CDemoApp>(
        nilgo::testing::HeadlessAppOptions(root.path(), {QStringLiteral(NILGO_RESOURCES)}, &prompt, &dialogs));
  }
};

}  // namespace

class PrintTest : public QObject {
  Q_OBJECT

  ScriptedDialogs dialogs_;  // the dialogs of jobs opened without the program

 private slots:
  void outOfOrderNumberingOpensNoPreview() {
    auto doc = MakeDesign(12, 8);
    std::vector<int> rows = doc->ColorCardList();
    QVERIFY(rows.size() >= 2);
    std::swap(rows[0], rows[1]);
    doc->SetColorCardList(rows);
    CarpetSettings settings;
    RecordingPrompt prompt;
    bool asked = false;
    QWidget parent;
    PrintPreviewWindow* window =
        PrintCodedMapPreview(&parent, *doc, settings, prompt, dialogs_, [&](CDlgCodingSettingWindow&) {
          asked = true;
          return true;
        });
    QVERIFY(window == nullptr);
    QVERIFY(!asked);
    QCOMPARE(prompt.shown.size(), size_t(1));
    QVERIFY(OpenPreviews().isEmpty());
  }

  // The maps, the colour card and the reports: each command checks the numbering, then opens
  // its preview, whose PDF has the pages the engine counted; each kind's settings page is the
  // one the sheet opens on over its preview.
  void mapAndReportCommandsOpenPreviewsAndPdfs() {
    const struct {
      int kind, page;
    } kinds[] = {{kPrintColorCard, kSettingsPagePalette},
                 {kPrintPaletteReport, kSettingsPageDyeingReport},
                 {kPrintBriefReport, kSettingsPageCustomerReport},
                 {kPrintCheckeredMap, kSettingsPageCheckeredMap},
                 {kPrintTraditionalMap, kSettingsPageCheckeredMap}};
    auto doc = MakeDesign(60, 45);
    CarpetSettings settings;
    settings.SetSizeWithPaper = 0;
    QTemporaryDir dir;
    for (const auto& k : kinds) {
      RecordingPrompt prompt;
      QWidget parent;
      PrintPreviewWindow* window = PrintMapPreview(&parent, *doc, settings, prompt, dialogs_, k.kind);
      QVERIFY(window != nullptr);
      QVERIFY(prompt.shown.empty());
      QCOMPARE(window->Engine().PrintKind(), k.kind);
      QCOMPARE(SettingsPageOfKind(k.kind), k.page);
      const QString path = dir.filePath(QStringLiteral("kind%1.pdf").arg(k.kind));
      QVERIFY(window->SaveAsPdf(path));
      QCOMPARE(PdfPages(path), window->Engine().PageCount());
      window->close();
    }
    QCOMPARE(SettingsPageOfKind(kPrintPicture), -1);
    QCOMPARE(SettingsPageOfKind(kPrintCodedMap), int(kSettingsPageCodedMap));

    std::vector<int> rows = doc->ColorCardList();
    std::swap(rows[0], rows[1]);
    doc->SetColorCardList(rows);
    RecordingPrompt prompt;
    QWidget parent;
    QVERIFY(PrintMapPreview(&parent, *doc, settings, prompt, dialogs_, kPrintCheckeredMap) ==
            nullptr);
    QCOMPARE(prompt.shown.size(), size_t(1));
    QVERIFY(OpenPreviews().isEmpty());
  }

  // The checkered map's page: a colour button takes the chooser's colour, and a thickness
  // outside 1..100 is refused with its message and nothing stored.
  void checkeredPageColoursAndThickness() {
    CarpetSettings settings;
    ScriptedDialogs dialogs;
    dialogs.colors = {0x0000FF};
    CheckeredSettingsPage page(dialogs);
    page.Load(settings);
    page.findChild<QPushButton*>(QStringLiteral("lineColor2"))->click();
    QCOMPARE(dialogs.asked, QStringList{QStringLiteral("colour chooser")});
    page.findChild<QPushButton*>(QStringLiteral("lineColor3"))->click();  // cancelled
    CDlgSettingShatranji shown = page.Model();
    QCOMPARE(shown.lineColor[1], 0x0000FFu);
    QCOMPARE(shown.lineColor[2], uint32_t(settings.ShLineColor3));
    RecordingPrompt prompt;
    CarpetSettings stored = settings;
    QVERIFY(shown.Apply(stored, prompt));
    QCOMPARE(stored.ShLineColor2, 0x0000FF);

    page.findChild<QLineEdit*>(QStringLiteral("lineThickness3"))->setText(QStringLiteral("101"));
    CarpetSettings refused = settings;
    QVERIFY(!page.Model().Apply(refused, prompt));
    QCOMPARE(prompt.shown,
             std::vector<std::string>{"ضخامت خطوط شطرنجی میبایست بین 1 تا 100 باشد"});
    QCOMPARE(refused.ShLineColor2, settings.ShLineColor2);
    if (const QByteArray look = qgetenv("NILGO_PRINT_LOOK"); !look.isEmpty()) {
      page.setLayoutDirection(Qt::RightToLeft);
      page.resize(420, 520);
      page.grab().save(QString::fromUtf8(look) + QStringLiteral(".checkered.png"));
    }
  }

  // The same through the main window's command, as the user gives it.
  void frameCommandRefusesOutOfOrderNumbering() {
    StartedApp started;
    QVERIFY(started.app->Start({}));
    CDemoApp& app = *started.app;
    RecordingPrompt& prompt = started.prompt;
    CMainFrame& frame = *app.MainFrame();
    auto doc = MakeDesign(12, 8);
    std::vector<int> rows = doc->ColorCardList();
    std::swap(rows[0], rows[1]);
    doc->SetColorCardList(rows);
    frame.AddDesign(std::move(doc));
    prompt.shown.clear();
    QAction* command = frame.Action(kCmdPrintCodedMap);
    QVERIFY(command);
    QVERIFY(frame.IsCommandEnabled(kCmdPrintCodedMap));
    command->trigger();
    QCOMPARE(prompt.shown.size(), size_t(1));
    QVERIFY(OpenPreviews().isEmpty());
    QVERIFY(frame.Action(kCmdPrintPreview));
    started.dialogs.script.assign(frame.DesignWindows().size(), PromptAnswer::kNo);
    QVERIFY(frame.CloseAllDesigns());
  }

  void rangeDialogRefusesBadRange() {
    auto doc = MakeDesign(12, 8);
    RecordingPrompt prompt;
    ScriptedDialogs dialogs;
    CDlgCodingSettingWindow dialog(*doc, prompt, dialogs);
    QCOMPARE(dialog.ToRowEdit()->text(), QStringLiteral("8"));
    QCOMPARE(dialog.ToKnotEdit()->text(), QStringLiteral("12"));
    dialog.ToRowEdit()->setText(QStringLiteral("9"));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(prompt.shown.size(), size_t(1));
    // The window tells what the core's range model tells for the same values.
    CDlgCodingSetting model(*doc);
    model.toRow = 9;
    RecordingPrompt core;
    QVERIFY(!model.Validate(core));
    QCOMPARE(prompt.shown, core.shown);
    QVERIFY(QString::fromStdString(prompt.shown[0]).contains(QStringLiteral("8")));

    dialog.ToRowEdit()->setText(QStringLiteral("6"));
    dialog.FromKnotEdit()->setText(QStringLiteral("x"));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(prompt.shown.size(), size_t(2));

    dialog.FromKnotEdit()->setText(QStringLiteral("3"));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.Range(), (CodedMapRange{1, 6, 3, 12}));

    // F1 opens the dialog's help page.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClick(&dialog, Qt::Key_F1);
    QCOMPARE(dialogs.asked, QStringList{QStringLiteral("help 045.htm")});
  }

  void savedPdfHasTheEnginesPages() {
    auto doc = MakeDesign(60, 45);
    CarpetSettings settings;
    settings.DasteRaj = 10;  // five groups, each on its own pages
    RecordingPrompt prompt;
    QWidget parent;
    PrintPreviewWindow* window = PrintCodedMapPreview(&parent, *doc, settings, prompt, dialogs_,
                                                      [](CDlgCodingSettingWindow&) { return true; });
    QVERIFY(window != nullptr);
    QVERIFY(prompt.shown.empty());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("map.pdf"));
    QVERIFY(window->SaveAsPdf(path));
    const int pages = window->Engine().PageCount();
    QVERIFY(pages >= 5);
    QCOMPARE(PdfPages(path), pages);
    window->close();
  }

  // The tool bar's print repeats the design's last kind of job straight to the printer.
  void toolBarPrintRepeatsTheLastKind() {
    StartedApp started;
    QVERIFY(started.app->Start({}));
    CDemoApp& app = *started.app;
    QTemporaryDir& root = started.root;
    CMainFrame& frame = *app.MainFrame();
    QAction* print = frame.Action(kCmdPrint);
    QVERIFY(print);
    QVERIFY(frame.StandardBar()->actions().contains(print));
    QVERIFY(!frame.IsCommandEnabled(kCmdPrint));
    frame.AddDesign(MakeDesign(60, 45));
    QVERIFY(frame.IsCommandEnabled(kCmdPrint));
    QString output;
    const ScriptedDialogs::PrintAnswer toPdf = [&](QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(output);
      return true;
    };
    started.dialogs.script = {toPdf, toPdf};
    // Before any job the kind is the plain picture: one page.
    output = root.filePath(QStringLiteral("picture.pdf"));
    print->trigger();
    QCOMPARE(PdfPages(output), 1);
    // After a coded map, the same map over the same rows.
    frame.ActiveView()->SetPrintKind(kPrintCodedMap, CodedMapRange{1, 45, 1, 60});
    app.Settings().DasteRaj = 10;
    output = root.filePath(QStringLiteral("map.pdf"));
    print->trigger();
    QVERIFY(PdfPages(output) >= 5);
    // A cancelled dialog prints nothing.
    started.dialogs.script = {ScriptedDialogs::PrintAnswer([](QPrinter&) { return false; })};
    output = root.filePath(QStringLiteral("none.pdf"));
    print->trigger();
    QVERIFY(!QFile::exists(output));
    QCOMPARE(started.dialogs.asked.count(QStringLiteral("print dialog")), 3);
    QVERIFY(OpenPreviews().isEmpty());
    // The print jobs' windows go while the design they print is still open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    started.dialogs.script.assign(frame.DesignWindows().size(), PromptAnswer::kNo);
    QVERIFY(frame.CloseAllDesigns());
  }

  // The settings page: the Sardrood button fills the page, stores nothing, and a group size
  // out of range is refused with nothing stored.
  void codedMapPagePresetAndRefusal() {
    CarpetSettings settings;
    const CarpetSettings before = settings;
    CDlgSettingKodbandiPage page;
    page.Load(settings);
    QPushButton* preset = page.findChild<QPushButton*>(QStringLiteral("sardroodPreset"));
    QVERIFY(preset);
    preset->click();
    CDlgSettingKodbandi shown = page.Model();
    QCOMPARE(shown.dasteRaj, 100);
    QCOMPARE(shown.tabSize, 1200);
    QCOMPARE(LeadingInteger(shown.columnCount), 2);
    QCOMPARE(settings.DasteRaj, before.DasteRaj);
    page.Store(settings);
    QCOMPARE(settings.DasteRaj, 100);

    page.findChild<QLineEdit*>(QStringLiteral("dasteRaj"))->setText(QStringLiteral("201"));
    RecordingPrompt prompt;
    CarpetSettings trial = settings;
    QVERIFY(!page.Model().Apply(trial, prompt));
    QCOMPARE(prompt.shown.size(), size_t(1));
    QCOMPARE(trial.DasteRaj, 100);
    if (const QByteArray look = qgetenv("NILGO_PRINT_LOOK"); !look.isEmpty()) {
      page.setLayoutDirection(Qt::RightToLeft);
      page.resize(520, 560);
      page.grab().save(QString::fromUtf8(look) + QStringLiteral(".settings.png"));
    }
  }

  // The program and the tool lay the same job out on the same page: the preview shows as many
  // pages as the PDF button writes and as nilgo-cli writes, and every page holds the same text.
  // The settings name a face this machine lacks; both print in the same installed face.
  void programAndToolGiveTheSamePages() {
    std::unique_ptr<CDemoDoc> doc = OpenSample();
    QVERIFY(doc);
    QTemporaryDir dir;
    CarpetSettings settings;
    settings.DasteRaj = 5;
    settings.ColumnCountInKodbandi = 1;
    settings.PrintPropertiesInKodbandi = 1;
    QCOMPARE(Utf16ToUtf8(settings.FontFace), std::string("Tahoma"));
    const QString settingsFile = dir.filePath(QStringLiteral("settings.ini"));
    std::string error;
    QVERIFY2(settings.SaveSettings(settingsFile.toStdString(), error), error.c_str());
    RecordingPrompt prompt;
    QWidget parent;
    PrintPreviewWindow* window = CodedMapPreview(&parent, *doc, settings, prompt, dialogs_, 40);
    QVERIFY(window);
    window->Preview()->updatePreview();
    QTRY_VERIFY(window->Preview()->pageCount() > 1);
    const int shown = window->Preview()->pageCount();
    const QString program = dir.filePath(QStringLiteral("program.pdf"));
    QVERIFY(window->SaveAsPdf(program));
    window->close();

    const QString design = dir.filePath(QStringLiteral("sample.bmp"));
    QVERIFY(QFile::copy(QStringLiteral(NILGO_RESOURCES "/sample.bmp"), design));
    QFile::copy(QStringLiteral(NILGO_RESOURCES "/sample.bmp.ini"), design + QStringLiteral(".ini"));
    const QString tool = dir.filePath(QStringLiteral("tool.pdf"));
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NILGO_DATA_DIR"), dir.filePath(QStringLiteral("data")));
    cli.setProcessEnvironment(env);
    cli.start(QStringLiteral(NILGO_CLI),
              {QStringLiteral("print"), QStringLiteral("coded-map"), design, QStringLiteral("-o"),
               tool, QStringLiteral("--rows"), QStringLiteral("1-40"), QStringLiteral("--settings"),
               settingsFile});
    QVERIFY(cli.waitForFinished(120000));
    QCOMPARE(cli.exitCode(), 0);

    QCOMPARE(PdfPages(program), shown);
    QCOMPARE(PdfPages(tool), shown);
    const QStringList programPages = PdfText(program).split(QChar('\f'));
    const QStringList toolPages = PdfText(tool).split(QChar('\f'));
    QCOMPARE(programPages.size(), toolPages.size());
    for (int p = 0; p < programPages.size(); ++p) QCOMPARE(programPages[p], toolPages[p]);
    QCOMPARE(PdfSheet(program), PdfSheet(tool));
    // Both print in the fallback face.
    QVERIFY(Run(QStringLiteral("pdffonts"), {program}).contains(QStringLiteral("DejaVuSans")));
    QVERIFY(Run(QStringLiteral("pdffonts"), {tool}).contains(QStringLiteral("DejaVuSans")));
  }

  // A face named in the settings is used when it is installed; a missing one and the default
  // face fall back to the one the installer brings. The settings page shows the face used.
  // A preview records its pages as pictures. Texts that mix Persian with digits or signs
  // come out of a picture as they come out of a PDF or an image: the space between the words
  // and the number, and the sign after a name, stay where the shaped line has them.
  void previewPicturesKeepMixedTextsAsShaped() {
    const std::string texts[] = {"\u202Bنخ معمولی 210-40", "\u202Bفیروزه ای*",
                                 "\u202Bقیمت نخ خامه: 1/215/641", "\u202B 12"};
    for (const std::string& text : texts) {
      auto draw = [&text](QPaintDevice& device) {
        QPainter painter(&device);
        QPainterSurface surface(painter, 4000, 1000);
        surface.BeginPage(1);
        surface.SetFont(PrintFont{std::string(), 120});
        surface.DrawText(200, 200, text, kAlignLeft);
        surface.EndPage();
      };
      QPicture picture;
      draw(picture);
      // An image of the picture's resolution, so that both are drawn at one scale.
      auto blank = [&picture] {
        QImage image(600, 150, QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(picture.logicalDpiX() / 0.0254));
        image.setDotsPerMeterY(qRound(picture.logicalDpiY() / 0.0254));
        image.fill(Qt::white);
        return image;
      };
      QImage direct = blank();
      draw(direct);
      QImage replayed = blank();
      {
        QPainter painter(&replayed);
        picture.play(&painter);
      }
      // Ink in the same columns, up to a pixel of antialiasing at the edges.
      auto columns = [](const QImage& image) {
        QList<int> out;
        for (int x = 0; x < image.width(); ++x)
          for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 128) {
              out << x;
              break;
            }
        return out;
      };
      const QList<int> want = columns(direct), got = columns(replayed);
      QVERIFY2(!want.isEmpty(), text.c_str());
      int apart = 0;
      for (int x : want)
        if (!got.contains(x) && !got.contains(x - 1) && !got.contains(x + 1)) ++apart;
      QVERIFY2(apart <= 1, (text + ": " + std::to_string(apart) + " columns moved").c_str());
    }
  }

  void fontSlotsResolveToInstalledFaces() {
    const QString fallback = QString::fromUtf8(kFallbackPrintFace);
    const struct {
      QString asked, used;
    } cases[] = {{QStringLiteral("Tahoma"), fallback},
                 {QString(), fallback},
                 {QStringLiteral("No Such Face 1234"), fallback},
                 {QStringLiteral("noto sans arabic"), QStringLiteral("Noto Sans Arabic")},
                 {fallback, fallback}};
    for (const auto& c : cases) QCOMPARE(ResolvedPrintFace(c.asked), c.used);
    QCOMPARE(QPainterSurface::ToQFont(PrintFont{"Tahoma", 140, 400}).family(), fallback);
    CarpetSettings settings;
    CDlgSettingKodbandiPage page;
    page.Load(settings);
    auto* used = page.findChild<QLabel*>(QStringLiteral("usedFace"));
    QVERIFY(used);
    QVERIFY(used->text().contains(fallback));
  }

  // The print setup: it closes open previews, drives every later job's page (a landscape A5
  // preview writes a landscape A5 PDF) and is kept for the next start.
  void printSetupDrivesJobsAndIsKept() {
    StartedApp started;
    QVERIFY(started.app->Start({}));
    CMainFrame& frame = *started.app->MainFrame();
    frame.AddDesign(MakeDesign(60, 45));
    PrintPreviewWindow* before =
        PrintPicturePreview(frame.ActiveView(), *frame.ActiveDocument(), started.app->Settings(),
                            started.dialogs);
    QVERIFY(before && before->isVisible());
    started.dialogs.script = {ScriptedDialogs::PageSetupAnswer{[](QPrinter& printer) {
      printer.setPageSize(QPageSize(QPageSize::A5));
      printer.setPageOrientation(QPageLayout::Landscape);
      printer.setPageMargins(QMarginsF(2, 2, 2, 2), QPageLayout::Millimeter);
      return true;
    }}};
    QAction* setup = frame.Action(kCmdPrintSetup);
    QVERIFY(setup);
    setup->trigger();
    QCOMPARE(started.dialogs.asked, QStringList{QStringLiteral("page setup")});
    QVERIFY(OpenPreviews().isEmpty());
    QCOMPARE(JobPageSetup().orientation, QPageLayout::Landscape);
    QCOMPARE(JobPageSetup().paper.id(), QPageSize::A5);
    // Margins an office printer cannot print are raised to the minimum.
    QCOMPARE(JobPageSetup().margins, QMarginsF(5, 5, 5, 5));

    {
      PrintPreviewWindow* after = PrintPicturePreview(frame.ActiveView(), *frame.ActiveDocument(),
                                                      started.app->Settings(), started.dialogs);
      const QString path = started.root.filePath(QStringLiteral("a5.pdf"));
      QVERIFY(after->SaveAsPdf(path));
      const QSizeF sheet = PdfSheet(path);
      QVERIFY(qAbs(sheet.width() - 595.28) < 0.5);
      QVERIFY(qAbs(sheet.height() - 419.53) < 0.5);
      after->close();
    }
    QCOMPARE(ReadPageSetup(ProfileStore()), JobPageSetup());
    SetJobPageSetup(PageSetup{});
    // The closed previews go while the design they show is still open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    started.dialogs.script.assign(frame.DesignWindows().size(), PromptAnswer::kNo);
    QVERIFY(frame.CloseAllDesigns());
  }

  // The page set-up kept in the profile is the one a new start lays jobs out on.
  void pageSetupIsReadAtStart() {
    PageSetup kept;
    kept.paper = QPageSize(QPageSize::Letter);
    kept.orientation = QPageLayout::Landscape;
    kept.margins = QMarginsF(12, 8, 12, 8);
    WritePageSetup(ProfileStore(), kept);
    SetJobPageSetup(PageSetup{});
    StartedApp started;
    QVERIFY(started.app->Start({}));
    QCOMPARE(JobPageSetup(), kept);
    QCOMPARE(JobPageSetup().paper.id(), QPageSize::Letter);
    WritePageSetup(ProfileStore(), PageSetup{});
    SetJobPageSetup(PageSetup{});
  }

  // Confirmed settings lay every open preview out again.
  void confirmedSettingsRefreshOpenPreviews() {
    StartedApp started;
    QVERIFY(started.app->Start({}));
    CMainFrame& frame = *started.app->MainFrame();
    frame.AddDesign(MakeDesign(60, 45));
    CarpetSettings& settings = started.app->Settings();
    settings.DasteRaj = 20;
    PrintPreviewWindow* window = CodedMapPreview(frame.ActiveView(), *frame.ActiveDocument(),
                                                 settings, started.prompt, started.dialogs, 45);
    QVERIFY(window);
    window->Preview()->updatePreview();
    QVERIFY(window->Preview()->pageCount() > 0);
    const int before = window->Preview()->pageCount();
    // What confirming the settings sheet does after storing its pages (CMainFrame::OpenSettings).
    settings.DasteRaj = 3;
    RefreshPrintPreviews(&frame);
    QCOMPARE(window->Preview()->pageCount(), window->Engine().PageCount());
    QCOMPARE(window->Preview()->pageCount(), 15);  // 45 rows in groups of 3
    QVERIFY(window->Preview()->pageCount() != before);
    QCOMPARE(window->PageText(), QStringLiteral("صفحه 1 از 15"));
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    started.dialogs.script.assign(frame.DesignWindows().size(), PromptAnswer::kNo);
    QVERIFY(frame.CloseAllDesigns());
  }

  // The sample design's coded map in the preview: the widget shows the pages the engine
  // counted. NILGO_PRINT_LOOK names a PNG file to keep a picture of the window in.
  void samplePreviewShowsEveryPage() {
    SilentPrompt silent;
    OpenContext context;
    context.prompt = &silent;
    OpenResult opened = OpenDesignFile(std::string(NILGO_RESOURCES) + "/sample.bmp", context);
    QVERIFY(opened.ok && !opened.docs.empty());
    CDemoDoc& doc = *opened.docs.front();
    CarpetSettings settings;
    RecordingPrompt prompt;
    QWidget parent;
    PrintPreviewWindow* window =
        PrintCodedMapPreview(&parent, doc, settings, prompt, dialogs_, [](CDlgCodingSettingWindow& dialog) {
          dialog.ToRowEdit()->setText(QStringLiteral("40"));
          dialog.accept();
          return dialog.result() == QDialog::Accepted;
        });
    QVERIFY(window != nullptr);
    window->resize(1000, 900);
    window->Preview()->updatePreview();
    QTRY_VERIFY(window->Preview()->pageCount() > 0);
    QCOMPARE(window->Preview()->pageCount(), window->Engine().PageCount());
    window->ButtonAction(PrintPreviewWindow::kTwoPages)->trigger();
    window->ButtonAction(PrintPreviewWindow::kNext)->trigger();
    QCOMPARE(window->Preview()->currentPage(), std::min(2, window->Engine().PageCount()));
    // The tool bar tells the page shown and the job's pages.
    auto* label = window->findChild<QLabel*>(QStringLiteral("pageLabel"));
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("صفحه %1 از %2")
                                .arg(window->Preview()->currentPage())
                                .arg(window->Engine().PageCount()));
    if (const QByteArray look = qgetenv("NILGO_PRINT_LOOK"); !look.isEmpty()) {
      QTest::qWait(1500);
      window->grab().save(QString::fromUtf8(look));
      if (qEnvironmentVariableIsSet("NILGO_PRINT_LOOK_WAIT")) QTest::qWait(8000);
    }
    window->close();
  }
};

QTEST_MAIN(PrintTest)
#include "print_test.moc"
