// The print commands of the main window: the plain picture preview in the file menu, the
// coded map in the carpet menu's sub-menu of printed maps. Both work on the active design and
// open their preview over its view.
#include <QMenu>
#include <QMenuBar>

#include "canvas/demo_view.h"
#include "print/print_commands.h"
#include "print/print_texts.h"
#include "print/print_window_texts.h"
#include "shell/command_ids.h"
#include "shell/demo_app.h"
#include "shell/main_frame.h"

namespace nilgo {

void CMainFrame::BuildPrintCommands() {
  AddCommand(
      kCmdPrintPreview, kPreviewCommandText,
      [this] {
        if (CDemoDoc* doc = ActiveDocument(); doc && doc->HasDesign())
          PrintPicturePreview(ActiveView(), *doc, app_.Settings());
      },
      [this] { return HasDesign(); });
  AddCommand(
      kCmdPrintCodedMap, kCodedMapCommandText,
      [this] {
        if (CDemoDoc* doc = ActiveDocument(); CanPrintMap(doc))
          PrintCodedMapPreview(ActiveView(), *doc, app_.Settings(), app_.Messages());
      },
      [this] { return CanPrintMap(ActiveDocument()); });

  if (fileMenu_)
    fileMenu_->insertAction(actions_.value(kCmdPrintSetup), actions_.value(kCmdPrintPreview));
  for (QAction* entry : menuBar()->actions()) {
    QMenu* carpet = entry->menu();
    if (!carpet || entry->text() != QString::fromUtf8(kCarpetMenu)) continue;
    QMenu* maps = new QMenu(QString::fromUtf8(kMapOutputMenu), carpet);
    maps->addAction(actions_.value(kCmdPrintCodedMap));
    connect(maps, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommands);
    carpet->insertMenu(carpet->actions().value(1), maps);
    break;
  }
}

}  // namespace nilgo
