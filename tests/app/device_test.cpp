// The device-output commands of the program without a screen: availability, the colour
// numbering check, the dialogs answered from a script, the files they leave, the sender started
// from an argument list, and the machine weaving box with its exchange file.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <memory>

#include "app/device/device_commands.h"
#include "app/device/device_texts.h"
#include "app/device/package_dialog.h"
#include "app/shell/demo_app.h"
#include "app/shell/design_window.h"
#include "app/shell/main_frame.h"
#include "app/weaving/machine_box.h"
#include "core/codedmap/coded_map_notation.h"
#include "core/device/audio_package.h"
#include "core/device/plan_file.h"
#include "core/device/raw_exports.h"
#include "core/device/reader_carpet_file.h"
#include "core/io/carpet_file.h"
#include "core/settings/private_profile.h"
#include "core/util/atomic_file.h"
#include "headless_app.h"
#include "recording_prompt.h"
#include "scripted_dialogs.h"

using namespace nilgo;
using nilgo::testing::RecordingPrompt;
using nilgo::testing::ScriptedDialogs;
using nilgo::testing::HeadlessAppOptions;
using nilgo::testing::MakeProgramFolder;

namespace {

// Rows bottom first: "0120", "2103", "1111"; four colours.
std::unique_ptr<CDemoDoc> Design() {
  // The digits are palette indexes, and row 0 is the bottom row of the carpet. The expected
  // numbers in the tests can be worked out from these rows: device texts count colours from one,
  // so index 2 is written as 3.
  auto image = std::make_unique<DesignImage>();
  image->Create(4, 3, 8);
  const uint32_t colors[4] = {MakeColor(200, 30, 30), MakeColor(240, 230, 200),
                              MakeColor(20, 40, 120), MakeColor(30, 130, 60)};
  for (int i = 0; i < 4; ++i) image->SetPaletteColorValue(i, colors[i]);
  image->SetNumColors(4);
  const char* rows[3] = {"0120", "2103", "1111"};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) image->RawRow(y)[x] = uint8_t(rows[y][x] - '0');
  image->RebuildColorCard();
  auto doc = std::make_unique<CDemoDoc>();
  doc->SetBackground(std::move(image));
  // The device commands insist on the colours standing in index order, so the list is set to that
  // explicitly.
  doc->SetColorCardList({0, 1, 2, 3});
  // The Persian name ends up inside the plan file, the Latin one in proposed file names, and the
  // title is what is used when the Latin name will not do.
  doc->carpetName = "گل فرنگ";
  doc->carpetNameLatin = "Golfarang";
  doc->title = "test";
  return doc;
}

// A file that cannot be opened gives the same empty result as an empty one. Comparisons with
// expected content then simply fail, and polling for a file not yet written works without a
// separate check.
QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The program over a folder of its own (with a space in its name), its dialogs scripted.
struct AppRig {
  // The order of the members matters. The folder must exist before the program is laid out in it,
  // and the app keeps pointers to the prompt and the dialogs, so it is declared last and is
  // destroyed first, before they go and before the folder is removed.
  QTemporaryDir root;
  QString program = MakeProgramFolder(root, QStringLiteral("program folder"));
  RecordingPrompt prompt;
  ScriptedDialogs dialogs;
  std::unique_ptr<CDemoApp> app =
      std::make_unique<CDemoApp>(HeadlessAppOptions(program, {program}, &prompt, &dialogs));

  // Finds a command by the text the user sees and returns the first match, or null if there is
  // none. Most callers use the result directly, so a changed text shows up first in the explicit
  // check in commandsNeedTheDesignItselfInOrder.
  QAction* Command(const char* text) {
    for (QAction* a : app->MainFrame()->findChildren<QAction*>())
      if (a->text() == QString::fromUtf8(text)) return a;
    return nullptr;
  }
};

}  // namespace

// Every slot makes its own rig, document or box, so messages and dialog records start out empty
// and can be compared as whole lists.
class DeviceTest : public QObject {
  Q_OBJECT
 private slots:
  void commandsNeedTheDesignItselfInOrder() {
    AppRig rig;
    QVERIFY(rig.app->Start({}));
    CMainFrame* frame = rig.app->MainFrame();
    const char* commands[] = {kThirdGenerationText, kCompanionAudioText, kFirstSecondGenerationText,
                              kCheckeredText, kMachineBoxText};
    // The enabled states are brought up to date by this call, so the test repeats it after each
    // change to the open design or its active layer before looking at a command.
    frame->UpdateCommands();
    for (const char* text : commands) {
      // The command's text is passed as the failure message, since a bare failure inside the loop
      // would not tell which command was meant.
      QVERIFY2(rig.Command(text), text);
      QVERIFY2(!rig.Command(text)->isEnabled(), text);
    }
    // The document is handed over to the frame here, so from now on it is reached through the
    // returned window.
    DesignWindow* window = frame->AddDesign(Design());
    frame->UpdateCommands();
    for (const char* text : commands) QVERIFY2(rig.Command(text)->isEnabled(), text);
    // With the floating layer active only the machine box stays available.
    window->Document().activeLayer = 1;
    frame->UpdateCommands();
    QVERIFY(!rig.Command(kCompanionAudioText)->isEnabled());
    QVERIFY(!rig.Command(kCheckeredText)->isEnabled());
    QVERIFY(rig.Command(kMachineBoxText)->isEnabled());
    window->Document().activeLayer = 0;
    frame->UpdateCommands();
    // The package command sits on the standard tool bar with the machine box beside it.
    const QList<QAction*> bar = frame->StandardBar()->actions();
    // Pointers are compared, so this also shows that the tool bar holds the same action Command()
    // found and not a second one with the same text.
    const qsizetype at = bar.indexOf(rig.Command(kCompanionAudioText));
    QVERIFY(at >= 0);
    QCOMPARE(bar.value(at + 1)->text(), QString::fromUtf8(kMachineBoxText));

    // A colour card out of order stops every device output before its dialog.
    window->Document().SetColorCardList({1, 0, 2, 3});
    // Four commands are triggered with colours 0 and 1 swapped, and each has to leave exactly one
    // message, hence the vector of four equal texts. No dialog may have been asked and no machine
    // box created.
    for (const char* text : {kThirdGenerationText, kCompanionAudioText, kFirstSecondGenerationText,
                             kMachineBoxText})
      rig.Command(text)->trigger();
    QCOMPARE(rig.prompt.messages, std::vector<std::string>(4, kColorNumberingMessage));
    QVERIFY(rig.dialogs.asked.isEmpty());
    QVERIFY(!window->findChild<CDlgAutoWeaving*>());

    // In order: the box opens beside the canvas with its title, and a second use hides it.
    window->Document().SetColorCardList({0, 1, 2, 3});
    rig.Command(kMachineBoxText)->trigger();
    // The box is created on first use as a child of the design window, so it is looked up by type.
    // Later uses of the command only hide and show it.
    CDlgAutoWeaving* box = window->findChild<CDlgAutoWeaving*>();
    QVERIFY(box);
    QVERIFY(!box->isHidden());
    // The leading space belongs to the title; the last word is the document's own title.
    QCOMPARE(box->windowTitle(), QStringLiteral(" بافت test"));
    rig.Command(kMachineBoxText)->trigger();
    QVERIFY(box->isHidden());
    rig.Command(kMachineBoxText)->trigger();
    QVERIFY(!box->isHidden());
    // A design turned into a true-colour picture takes the box out of sight.
    box->WeavingSwitch()->click();
    // Weaving is switched on first so that there is something to stop: hiding the box must also
    // end the weaving, or it would go on out of the user's sight.
    QVERIFY(box->State().weaving);
    window->Document().Background()->IncreaseBpp24();
    // The picture was changed directly, and the box learns of it only through this notice to the
    // views.
    window->Document().UpdateAllViews(kHintAll);
    QVERIFY(box->isHidden());
    QVERIFY(!box->State().weaving);
    // One box after all the hiding and showing: the command reuses the box it made the first time.
    QCOMPARE(window->findChildren<CDlgAutoWeaving*>().size(), 1);
  }

  void packageAndPlanGoWhereTheDialogsSay() {
    AppRig rig;
    QVERIFY(rig.app->Start({}));
    CMainFrame* frame = rig.app->MainFrame();
    frame->AddDesign(Design());
    frame->UpdateCommands();
    const QString out = rig.root.path() + QStringLiteral("/packages");
    QVERIFY(QDir().mkpath(out));
    // Answers are taken from the script in order, one for each dialog, so the first of the two
    // triggers below is cancelled and the second gets a folder.
    rig.dialogs.script.push_back(ScriptedDialogs::PathAnswer{std::nullopt});  // "لغو"
    rig.dialogs.script.push_back(ScriptedDialogs::PathAnswer{out});
    rig.Command(kCompanionAudioText)->trigger();
    rig.Command(kCompanionAudioText)->trigger();
    QCOMPARE(rig.dialogs.asked.size(), 2);
    QVERIFY(rig.dialogs.asked[0].startsWith(QStringLiteral("package ")));
    // The identifier is computed from the picture itself. The package name joins it to the Latin
    // name, so the test can work out the expected path without reading the folder.
    const std::string id = CarpetIdText(CarpetIdentifier(*frame->ActiveDocument()->Background()));
    const QString package = out + QLatin1Char('/') + QString::fromStdString(PackageFileName("Golfarang", id));
    QVERIFY(QFile::exists(package));
    // Two dialogs were asked but only one message is there: the cancelled run says nothing.
    QCOMPARE(rig.prompt.messages, std::vector<std::string>{kZipSavedMessage + package.toStdString()});
    // The three files stay in the temporary folder.
    QVERIFY(QFile::exists(QDir(rig.app->TempFolder()).filePath(QString::fromStdString(id + "_info.ini"))));

    const QString plan = rig.root.path() + QStringLiteral("/Golfarang plan.bmp");
    rig.dialogs.script.push_back(ScriptedDialogs::PathAnswer{plan});
    rig.Command(kThirdGenerationText)->trigger();
    // The record holds the kind of dialog, its title and the proposed path. The proposal is built
    // from the Latin name, although the script then answers with a different file.
    QVERIFY(rig.dialogs.asked.last().startsWith(QStringLiteral("save file ") + QString::fromUtf8(kPlanDialogTitle)));
    QVERIFY(rig.dialogs.asked.last().endsWith(QStringLiteral("/Golfarang.bmp")));
    PlanContent read;
    std::string error;
    const QByteArray bytes = FileBytes(plan);
    // The plan is read back with the core's own reader. The bytes are only viewed and not copied
    // for the call, so the array has to stay alive around it.
    QVERIFY(ReadPlanFile({reinterpret_cast<const uint8_t*>(bytes.data()), size_t(bytes.size())}, read, error));
    // The document keeps the name as UTF-8 while the plan gives it back as UTF-16, so equal texts
    // here show that the Persian letters survived the conversion.
    QCOMPARE(read.carpetName, std::u16string(u"گل فرنگ"));
  }

  void checkeredRowsTakeTheTypedKnotsPerLine() {
    AppRig rig;
    QVERIFY(rig.app->Start({}));
    CMainFrame* frame = rig.app->MainFrame();
    frame->AddDesign(Design());
    frame->UpdateCommands();
    const QString path = rig.root.path() + QStringLiteral("/rows.out");
    // The typed number stays a string, as it would come from the edit field. Three is chosen
    // because it does not divide the width of four, which forces a short second line for every
    // row.
    rig.dialogs.script.push_back(std::optional<CheckeredChoice>(CheckeredChoice{path, QStringLiteral("3")}));
    rig.Command(kCheckeredText)->trigger();
    // The request carries the proposed file and a 4, which equals the design's width in knots.
    QCOMPARE(rig.dialogs.asked.value(0),
             QStringLiteral("checkered ") + rig.app->DataFolder() + QStringLiteral("Excel.out 4"));
    // The top row comes first. Row 3 is "1111", written as 2 2 2 and, after the break at three
    // knots, another 2. Row 1 is "0120", which gives 1 2 3 and then 1.
    QCOMPARE(FileBytes(path), QByteArray("\r\nRow 3\t2\t2\t2\t\r\n\t2\t"
                                         "\r\nRow 2\t3\t2\t1\t\r\n\t4\t"
                                         "\r\nRow 1\t1\t2\t3\t\r\n\t1\t"));
    QCOMPARE(rig.prompt.messages, std::vector<std::string>{kExportDoneMessage});
  }

  // The colour priority goes to the file chosen in the save dialog; a file that cannot be written
  // is said so.
  void colorPriorityWritesTheCodedMapNotation() {
    AppRig rig;
    QVERIFY(rig.app->Start({}));
    CMainFrame* frame = rig.app->MainFrame();
    frame->AddDesign(Design());
    frame->UpdateCommands();
    QAction* priority = rig.Command(kColorPriorityText);
    QVERIFY(priority && priority->isEnabled());
    const QString path = rig.root.path() + QStringLiteral("/output.txt");
    rig.dialogs.script.push_back(ScriptedDialogs::PathAnswer{path});
    priority->trigger();
    QCOMPARE(rig.dialogs.asked.value(0), QStringLiteral("save file ") +
                                             QString::fromUtf8(kColorPriorityText) + QLatin1Char(' ') +
                                             rig.app->DataFolder() + QStringLiteral("output.txt"));
    // The expected text comes from the same core function the command uses, so this part is about
    // the file arriving unchanged. The search for "*1" makes sure that the text being compared is
    // not empty.
    const std::string text = ColorPriorityText(*frame->ActiveDocument());
    QVERIFY(text.find("*1") != std::string::npos);
    QCOMPARE(FileBytes(path), QByteArray::fromStdString(text));
    // The folder "missing" is not created, so the file cannot be opened. The messages accumulate,
    // so the list below holds the first run's success followed by this error.
    rig.dialogs.script.push_back(
        ScriptedDialogs::PathAnswer{rig.root.path() + QStringLiteral("/missing/output.txt")});
    priority->trigger();
    QCOMPARE(rig.prompt.messages, (std::vector<std::string>{kExportDoneMessage, kOutputFileError}));
  }

  void theSenderGetsTheCarpetFileAsOneArgument() {
    AppRig rig;
    QVERIFY(rig.app->Start({}));
    // A stand-in sender: writes its arguments beside itself and waits to be ended.
    const QString sender = rig.program + QString::fromUtf8(kSenderProgramName);
    {
      // The inner block closes the file before it is used: on Linux a program still open for
      // writing cannot be started.
      QFile script(sender);
      QVERIFY(script.open(QIODevice::WriteOnly));
      // Writes the number of arguments and then each one on its own line. The exec replaces the
      // shell with sleep, so the process the sender object holds is the waiting one itself and no
      // child is left behind when it is ended.
      script.write("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$(dirname \"$0\")/args.txt\"\nexec sleep 30\n");
    }
    // Without the owner's execute permission the system would refuse to start the script.
    QFile::setPermissions(sender, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The space is deliberate: if the path were joined into a command line and split again, the
    // script would count more than one argument.
    const QString temp = rig.root.path() + QStringLiteral("/temp folder");
    QVERIFY(QDir().mkpath(temp));
    auto doc = Design();
    DeviceSender devices;
    devices.Fill(*doc, rig.program, temp, rig.prompt);
    QVERIFY(rig.prompt.messages.empty());
    QProcess* first = devices.Running();
    QVERIFY(first);
    QTRY_VERIFY(QFile::exists(rig.program + QStringLiteral("args.txt")));
    // The shell creates the file before it prints into it, so existing is not enough and the
    // content is polled too. The leading 1 is the argument count, followed by the unbroken path.
    QTRY_COMPARE(FileBytes(rig.program + QStringLiteral("args.txt")),
                 ("1\n" + temp + QStringLiteral("/carpetfile.nk\n")).toUtf8());
    QCOMPARE(FileBytes(temp + QStringLiteral("/carpetfile.nk")).size(), 24 + 12 + 12 + 1026);
    // A second fill ends the first sender.
    QPointer<QProcess> watched(first);
    // The QPointer turns null when its process object is destroyed, so this shows that the old
    // sender is gone by the time Fill returns. The plain pointer `first` must not be used after
    // this line.
    devices.Fill(*doc, rig.program, temp, rig.prompt);
    QVERIFY(!watched);
    // Starting counts as well as running here, because the new process may not have come up yet.
    QVERIFY(devices.Running() && devices.Running()->state() != QProcess::NotRunning);
    devices.Stop();
    QVERIFY(!devices.Running());
    // No sender in the program folder: the file is still written, and the user is told.
    QFile::remove(sender);
    // None of the earlier calls left a message, so the start error is the only entry in the list.
    devices.Fill(*doc, rig.program, temp, rig.prompt);
    QCOMPARE(rig.prompt.messages, std::vector<std::string>{kSenderStartError});
  }

  // The program's carpet-file command makes the tool's check first: a design the file cannot
  // hold is told with the tool's message, and neither a file nor a sender follows.
  void aDesignTheCarpetFileCannotHoldStartsNoSender() {
    AppRig rig;
    QVERIFY(rig.app->Start({}));
    const QString sender = rig.program + QString::fromUtf8(kSenderProgramName);
    {
      QFile script(sender);
      QVERIFY(script.open(QIODevice::WriteOnly));
      script.write("#!/bin/sh\nexec sleep 30\n");
    }
    QFile::setPermissions(sender, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString temp = rig.root.path() + QStringLiteral("/temp");
    QVERIFY(QDir().mkpath(temp));
    auto doc = Design();
    auto wide = std::make_unique<DesignImage>();
    // The width is what gets the design refused; a single row keeps the picture small all the
    // same.
    QVERIFY(wide->Create(70000, 1, 8));
    wide->SetPaletteColorValue(0, MakeColor(10, 20, 30));
    doc->SetBackground(std::move(wide));
    // The new picture uses colour 0 alone, so the card list is cut down to match it. That leaves
    // the size as the only thing to complain about.
    doc->SetColorCardList({0});
    DeviceSender devices;
    devices.Fill(*doc, rig.program, temp, rig.prompt);
    QCOMPARE(rig.prompt.messages, std::vector<std::string>{kCarpetFileTooLarge});
    QVERIFY(!devices.Running());
    // The refusal has to come before anything is written, so that no partial carpet file is left
    // in the folder.
    QVERIFY(!QFile::exists(temp + QStringLiteral("/carpetfile.nk")));
  }

  // A Latin name the device cannot take in a file name stops the package before its folder is
  // asked for; the plan's proposed name falls back to the design's own.
  void aLatinNameTheDeviceCannotTakeIsToldBeforeAnyDialog() {
    AppRig rig;
    QVERIFY(rig.app->Start({}));
    CMainFrame* frame = rig.app->MainFrame();
    auto doc = Design();
    // The name contains path separators and steps to parent folders, so used as a file name it
    // would lead out of the chosen folder. It is set before AddDesign, which takes the document
    // away.
    doc->carpetNameLatin = "../../escaped";
    frame->AddDesign(std::move(doc));
    frame->UpdateCommands();
    rig.Command(kCompanionAudioText)->trigger();
    // The script is empty at this point and no dialog is recorded, so the name was judged before a
    // folder was asked for.
    QVERIFY(rig.dialogs.asked.isEmpty());
    QCOMPARE(rig.prompt.messages, std::vector<std::string>{LatinNameFault("../../escaped")});
    // Cancelling is enough here, because only the proposed name in the request is of interest: the
    // title "test" with .bmp added.
    rig.dialogs.script.push_back(ScriptedDialogs::PathAnswer{std::nullopt});
    rig.Command(kThirdGenerationText)->trigger();
    QVERIFY(rig.dialogs.asked.last().endsWith(QStringLiteral("/test.bmp")));
  }

  void machineBoxChecksItsFieldsAndAnswersPulses() {
    QTemporaryDir dir;
    auto doc = Design();
    const QString exchange = dir.filePath(QStringLiteral("tmpdata.ini"));
    // The box works on a document and an exchange file without the program around it, so the timer
    // and the file can be followed directly.
    CDlgAutoWeaving box(*doc, exchange);
    ScriptedDialogs dialogs;
    box.SetDialogs(&dialogs);
    // Two weavers with two knots each cover the design's four columns: knots 1 and 2 belong to the
    // first section, 3 and 4 to the second.
    box.WeaversField()->setText(QStringLiteral("2"));
    box.KnotsPerWeaverField()->setText(QStringLiteral("2"));
    box.RowField()->setText(QStringLiteral("4"));  // the design has 3 rows
    box.WeavingSwitch()->click();
    // The click turned the switch on, and the failed check has to turn it off again. The message
    // names the permitted rows, 1 to 3, and polling must not have begun.
    QVERIFY(!box.WeavingSwitch()->isChecked());
    QCOMPARE(dialogs.asked, QStringList{QString::fromUtf8(kRangeMessageFormat).arg(1).arg(3)});
    QVERIFY(!box.PollTimer().isActive());
    box.RowField()->setText(QStringLiteral("1"));
    box.WeavingSwitch()->click();
    QVERIFY(box.WeavingSwitch()->isChecked());
    // While weaving runs the row is moved on by pulses, so the field is locked against typing
    // until the switch is turned off.
    QVERIFY(box.RowField()->isReadOnly());
    QVERIFY(box.PulseButton()->isEnabled());
    // The exchange file is looked at every 10 milliseconds, and only while weaving is on.
    QCOMPARE(box.PollTimer().interval(), 10);
    QVERIFY(box.PollTimer().isActive());
    // The button: knot 2 of both sections of row 1.
    box.PulseButton()->click();
    // One list row for each section, with the knot's place in column 1 and the colour number in
    // column 2. Row 1 is "0120": knot 2 has index 1, shown as 2, and knot 4 has index 0, shown as
    // 1.
    QCOMPARE(box.List()->rowCount(), 2);
    QCOMPARE(box.List()->item(0, 1)->text(), QStringLiteral("2"));
    QCOMPARE(box.List()->item(0, 2)->text(), QStringLiteral("2"));
    QCOMPARE(box.List()->item(1, 1)->text(), QStringLiteral("4"));
    QCOMPARE(box.List()->item(1, 2)->text(), QStringLiteral("1"));
    QCOMPARE(box.KnotField()->text(), QStringLiteral("2"));
    // The controller's pulse: the next row, and the file answered whole.
    QVERIFY(CPrivateProfile(exchange.toStdString()).WriteInt(kExchangeSection, u"pulse", 3));
    // Knot 2 was the last of its section, so the pulse moves on to row 2 and starts again at knot
    // 1. The row is polled for because the timer does the work.
    QTRY_COMPARE(box.RowField()->text(), QStringLiteral("2"));
    QCOMPARE(box.KnotField()->text(), QStringLiteral("1"));
    CPrivateProfile file(exchange.toStdString());
    // The pulse is set back to 0 in the answer, so the next poll does not take the same pulse for
    // a new one.
    QCOMPARE(file.GetInt(kExchangeSection, u"pulse", -1), 0);
    // Row 2 is "2103". Knot 1 of the first section has index 2, written as 3, and knot 3, the
    // first of the second section, has index 0, written as 1. N holds the number of sections.
    QCOMPARE(file.GetInt(kExchangeSection, u"0", -1), 3);
    QCOMPARE(file.GetInt(kExchangeSection, u"1", -1), 1);
    QCOMPARE(file.GetInt(kExchangeSection, u"N", -1), 2);
    // Switching off has to undo both things that switching on did, the polling and the lock on the
    // row field.
    box.WeavingSwitch()->click();
    QVERIFY(!box.PollTimer().isActive());
    QVERIFY(!box.RowField()->isReadOnly());
    // The key is sent to the box itself, so the test needs neither a visible window nor the
    // keyboard focus.
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(&box, &f1);
    QCOMPARE(dialogs.asked.last(), QStringLiteral("help 047.htm"));
  }

  void packageDialogShowsTheDesignAndItsHelp() {
    ScriptedDialogs dialogs;
    auto doc = Design();
    // The dialog is built but never shown. It gets its folder and the finished information text
    // from outside, so both can be compared straight after construction.
    CDlgSaveSecure dialog(QStringLiteral("/tmp"), QString::fromStdString(PackageInformationText(*doc)), &dialogs);
    QCOMPARE(dialog.windowTitle(), QString::fromUtf8(kPackageDialogTitle));
    QCOMPARE(dialog.Folder(), QStringLiteral("/tmp"));
    // Only the first line is checked, a Persian caption followed by the Persian carpet name and a
    // line break.
    QVERIFY(dialog.InformationLabel()->text().startsWith(QStringLiteral("نام فرش به فارسی: گل فرنگ\n")));
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &f1);
    // The whole record is compared, so F1 has to lead to this dialog's own page and to nothing
    // else.
    QCOMPARE(dialogs.asked, QStringList{QStringLiteral("help savesecure.htm")});
  }
};

// Each test source becomes a program of its own, with its main() and QApplication made here.
QTEST_MAIN(DeviceTest)
#include "device_test.moc"
