// The audio weaving command of the main window: each indexed design gets its audio weaving box
// beside the canvas on first use, and the command shows and hides it after that. The command
// sits in the view menu, in the map-output menu and on the standard tool bar.
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QSplitter>
#include <algorithm>

#include "app/print/print_window_texts.h"
#include "app/shell/program_services.h"
#include "app/shell/design_window.h"
#include "app/shell/logo_mdi.h"
#include "app/shell/main_frame.h"
#include "app/weaving/weaving_box.h"
#include "app/weaving/weaving_texts.h"
#include "core/colorcard/card_ops.h"
#include "core/weaving/spoken_clips.h"

namespace nilgo {

namespace {

constexpr int kCmdWeavingBox = 33062;
constexpr int kCmdWeavingMapOutput = 33063;

CDlgWeaving* WeavingBoxOf(const DesignWindow* window) {
  return window ? window->findChild<CDlgWeaving*>() : nullptr;
}

// A loudspeaker with two sound waves: the box speaks the design.
QIcon SpeakerIcon() {
  QPixmap picture(22, 22);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 40, 40), 1.2));
  p.setBrush(QColor(70, 110, 170));
  QPainterPath speaker;
  speaker.moveTo(3, 8);
  speaker.lineTo(7, 8);
  speaker.lineTo(12, 3.5);
  speaker.lineTo(12, 18.5);
  speaker.lineTo(7, 14);
  speaker.lineTo(3, 14);
  speaker.closeSubpath();
  p.drawPath(speaker);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(40, 40, 40), 1.6));
  p.drawArc(QRectF(9, 7, 6, 8), -50 * 16, 100 * 16);
  p.drawArc(QRectF(9, 4, 10, 14), -50 * 16, 100 * 16);
  return QIcon(picture);
}

}  // namespace

QString CMainFrame::ClipLibraryFolder() const {
  // The program folder's library first (made by the build, or the weaver's own recordings),
  // then the one among the program's installed files.
  for (const QString& folder : {app_.ProgramFolder(), app_.ResourceFolder()}) {
    const QString library = folder + QString::fromUtf8(kClipLibraryName);
    if (QFileInfo(library).isDir()) return library;
  }
  return app_.ProgramFolder() + QString::fromUtf8(kClipLibraryName);
}

void CMainFrame::ToggleWeavingBox() {
  DesignWindow* window = ActiveDesignWindow();
  CDemoDoc* doc = ActiveDocument();
  if (!window || !doc || !IsIndexedDesign(*doc)) return;
  if (!doc->CheckColorNumbering(app_.Messages())) return;
  CDlgWeaving* box = WeavingBoxOf(window);
  if (!box) {
    box = new CDlgWeaving(*doc, weavingRegistry_, app_.Messages());
    box->SetDialogs(&app_.Dialogs());
    box->SetLibrary(ClipLibraryFolder());
    box->SetRecordPath(QString::fromStdString(
        WeavingRecordPath(*doc, app_.DataFolder().toStdString())));
    box->SetView(window->View());
    box->ResumeFromRecord();
    box->hide();
    // The window widens by the box and grows tall enough for its fields, as far as the area
    // behind the windows allows.
    window->AddBoxBeside(box, mdi_->viewport()->size() - QSize(12, 12), true);
  }
  if (!box->isHidden()) {
    box->hide();
    return;
  }
  box->setWindowTitle(QString::fromUtf8(kWeavingTitlePrefix) + QString::fromStdString(doc->title));
  box->show();
  box->setFocus(Qt::OtherFocusReason);
}

void CMainFrame::BuildWeavingCommands() {
  auto indexed = [this] {
    const CDemoDoc* doc = ActiveDocument();
    return doc && IsIndexedDesign(*doc);
  };
  auto shown = [this] {
    const CDlgWeaving* box = WeavingBoxOf(ActiveDesignWindow());
    return box && !box->isHidden();
  };
  const QIcon icon = SpeakerIcon();
  QAction* box = AddCommand(kCmdWeavingBox, kWeavingCommandText, [this] { ToggleWeavingBox(); },
                            indexed, shown);
  QAction* mapOutput = AddCommand(kCmdWeavingMapOutput, kWeavingMapMenuText,
                                  [this] { ToggleWeavingBox(); }, indexed, shown);
  for (QAction* action : {box, mapOutput}) {
    action->setIcon(icon);
    action->setStatusTip(QString::fromUtf8(kWeavingCommandHint));
  }
  for (QAction* entry : menuBar()->actions()) {
    QMenu* menu = entry->menu();
    if (!menu) continue;
    if (entry->text() == QString::fromUtf8(kViewMenu)) {
      menu->addSeparator();
      menu->addAction(box);
    }
    // The map-output menu inside the carpet menu.
    for (QAction* inner : menu->actions())
      if (inner->menu() && inner->text() == QString::fromUtf8(kMapOutputMenu))
        inner->menu()->addAction(mapOutput);
  }
}

}  // namespace nilgo
