// The device-output commands of the main window: the plan file and the audio-plan package for
// the third-generation reader, the older readers' sender, the raw knot exports, and each
// design's machine weaving box beside its canvas.
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <algorithm>

#include "app/device/device_commands.h"
#include "app/device/device_texts.h"
#include "app/print/print_window_texts.h"
#include "app/shell/program_services.h"
#include "app/shell/design_window.h"
#include "app/shell/logo_mdi.h"
#include "app/shell/main_frame.h"
#include "app/common/shell_texts.h"
#include "app/weaving/machine_box.h"
#include "core/colorcard/card_ops.h"
#include "core/weaving/machine_box.h"

namespace nilgo {

namespace {

constexpr int kCmdCompanionAudio = 33112;  // on the standard tool bar beside the weaving box
constexpr int kCmdThirdGeneration = 33510;
constexpr int kCmdFirstSecondGeneration = 33511;
constexpr int kCmdCheckered = 33512;
constexpr int kCmdMachineBox = 33513;
constexpr int kCmdMachineBoxMapOutput = 33514;
constexpr int kCmdColorPriority = 33515;

// The box is looked up among the window's children instead of being kept in a member, so it
// belongs to one design. Null means that there is no window or that its box has not been made yet.
CDlgAutoWeaving* MachineBoxOf(const DesignWindow* window) {
  return window ? window->findChild<CDlgAutoWeaving*>() : nullptr;
}

// A loom's comb over a row of knots: the machine box.
QIcon MachineIcon() {
  QPixmap picture(22, 22);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setPen(QPen(QColor(40, 40, 40), 1.2));
  p.setBrush(QColor(120, 120, 130));
  p.drawRect(2, 3, 18, 4);
  // The teeth stand at x = 4, 8, 12 and 16; the knots below start at 3, 7, 11 and 15, each 3 wide
  // with a gap of 1.
  for (int x = 4; x <= 18; x += 4) p.drawLine(x, 7, x, 12);
  const QColor knots[] = {QColor(170, 30, 40), QColor(40, 90, 170), QColor(220, 170, 40), QColor(40, 130, 70)};
  for (int i = 0; i < 4; ++i) p.fillRect(3 + 4 * i, 14, 3, 4, knots[i]);
  return QIcon(picture);
}

}  // namespace

// Makes the box at the first successful call for a design and from then on only hides or shows it.
// Without an indexed design, or when the colour numbering check fails, the box is neither made nor
// toggled.
void CMainFrame::ToggleMachineBox() {
  DesignWindow* window = ActiveDesignWindow();
  CDemoDoc* doc = ActiveDocument();
  if (!window || !doc || !IsIndexedDesign(*doc)) return;
  if (!doc->CheckColorNumbering(app_.Messages())) return;
  CDlgAutoWeaving* box = MachineBoxOf(window);
  if (!box) {
    box = new CDlgAutoWeaving(*doc, app_.DataFolder() + QString::fromUtf8(kExchangeFileName));
    box->SetDialogs(&app_.Dialogs());
    box->SetView(window->View());
    // Hidden before it joins the window, so that the test further down finds it hidden and this
    // same call goes on to show it.
    box->hide();
    // A design turned into a true-colour picture has no colours to publish: the box stops
    // weaving and goes out of sight.
    connect(window, &DesignWindow::DocumentChanged, box, [window, box](int hint) {
      if ((hint == kHintAll || hint == kHintSizeOrZoom) && !IsIndexedDesign(window->Document())) {
        // The switch is tested even when the box is out of sight. It is clicked, not just
        // unchecked, because setChecked would not emit clicked as a press by the user does.
        if (box->WeavingSwitch()->isChecked()) box->WeavingSwitch()->click();
        box->hide();
      }
    });
    window->AddBoxBeside(box, mdi_->viewport()->size() - QSize(12, 12), false);
  }
  // isHidden asks about the box itself; isVisible would also be false while a parent is hidden,
  // and the toggle would then go the wrong way.
  if (!box->isHidden()) {
    box->hide();
    return;
  }
  // Set at each showing, since the document's title may have changed while the box was hidden.
  box->setWindowTitle(QString::fromUtf8(kMachineBoxTitlePrefix) + QString::fromStdString(doc->title));
  box->show();
}

// Needs the menu bar filled already, because the commands are hung into menus found there. The
// lambdas look up the active design when they run, so one set of commands serves whichever design
// is in front.
void CMainFrame::BuildDeviceCommands() {
  sender_ = new DeviceSender(this);
  auto deviceReady = [this] { return CanWriteDeviceOutput(ActiveDocument()); };
  auto indexed = [this] {
    const CDemoDoc* doc = ActiveDocument();
    return doc && IsIndexedDesign(*doc);
  };
  auto machineShown = [this] {
    const CDlgAutoWeaving* box = MachineBoxOf(ActiveDesignWindow());
    return box && !box->isHidden();
  };
  QAction* third = AddCommand(
      kCmdThirdGeneration, kThirdGenerationText,
      [this] {
        if (CDemoDoc* doc = ActiveDocument())
          SaveThirdGenerationPlan(this, *doc, app_.Settings(), app_.Dialogs(), app_.Messages());
      },
      deviceReady);
  QAction* companion = AddCommand(
      kCmdCompanionAudio, kCompanionAudioText,
      [this] {
        if (CDemoDoc* doc = ActiveDocument())
          SaveCompanionAudio(this, *doc, app_.Settings(), app_.TempFolder(), app_.Dialogs(),
                             app_.Messages());
      },
      deviceReady);
  companion->setIcon(style()->standardIcon(QStyle::SP_DriveFDIcon));
  QAction* firstSecond = AddCommand(
      kCmdFirstSecondGeneration, kFirstSecondGenerationText,
      [this] {
        CDemoDoc* doc = ActiveDocument();
        // doc may be null here: CanWriteDeviceOutput is asked first, and doc is dereferenced only
        // after it agrees.
        if (!CanWriteDeviceOutput(doc) || !doc->CheckColorNumbering(app_.Messages())) return;
        sender_->Fill(*doc, app_.ProgramFolder(), app_.TempFolder(), app_.Messages());
      },
      deviceReady);
  firstSecond->setStatusTip(QString::fromUtf8(kFirstSecondGenerationHint));
  QAction* checkered = AddCommand(
      kCmdCheckered, kCheckeredText,
      [this] {
        if (CDemoDoc* doc = ActiveDocument())
          ExportCheckered(this, *doc, app_.DataFolder(), app_.Dialogs(), app_.Messages());
      },
      deviceReady);
  // A design without a colour card has no colour numbers to list.
  QAction* priority = AddCommand(
      kCmdColorPriority, kColorPriorityText,
      [this] {
        if (CDemoDoc* doc = ActiveDocument())
          ExportColorPriority(this, *doc, app_.DataFolder(), app_.Dialogs(), app_.Messages());
      },
      indexed);
  const QIcon machineIcon = MachineIcon();
  QAction* machine = AddCommand(kCmdMachineBox, kMachineBoxText, [this] { ToggleMachineBox(); },
                                indexed, machineShown);
  // A second action with its own id for the map output menu; it shares handler and conditions with
  // the first, so both follow the same box.
  QAction* machineMapOutput = AddCommand(kCmdMachineBoxMapOutput, kMachineBoxText,
                                         [this] { ToggleMachineBox(); }, indexed, machineShown);
  machine->setIcon(machineIcon);
  machineMapOutput->setIcon(machineIcon);

  for (QAction* entry : menuBar()->actions()) {
    QMenu* menu = entry->menu();
    if (!menu) continue;
    // Menus are recognised by their text, so these constants must match the texts the menus were
    // built with; where nothing matches, the commands are left out of the menus.
    if (entry->text() == QString::fromUtf8(kViewMenu)) menu->addAction(machine);
    for (QAction* inner : menu->actions()) {
      if (!inner->menu() || inner->text() != QString::fromUtf8(kMapOutputMenu)) continue;
      QMenu* maps = inner->menu();
      maps->addSeparator();
      maps->addAction(third);
      maps->addAction(companion);
      maps->addAction(firstSecond);
      maps->addAction(machineMapOutput);
      QMenu* raw = maps->addMenu(QString::fromUtf8(kRawOutputMenu));
      raw->addAction(checkered);
      raw->addAction(priority);
      connect(raw, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommands);
    }
  }
}

// Call after BuildDeviceCommands, which makes both actions, and once the companion button is on
// the bar; without the machine action nothing is added.
void CMainFrame::AddMachineBoxButton() {
  QAction* companion = actions_.value(kCmdCompanionAudio);
  QAction* machine = actions_.value(kCmdMachineBox);
  if (!standardBar_ || !machine) return;
  const QList<QAction*> buttons = standardBar_->actions();
  const qsizetype at = buttons.indexOf(companion);
  // insertAction places the new button before the given one, so the companion's right-hand
  // neighbour is passed: with the companion at 4 of 10, that is 5. With the companion last or
  // absent (at = -1), nullptr appends the button at the end.
  standardBar_->insertAction(at >= 0 && at + 1 < buttons.size() ? buttons[at + 1] : nullptr, machine);
}

}  // namespace nilgo
