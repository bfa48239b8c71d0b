// The coded-map entry command of the main window: each indexed design gets its entry window on
// first use, and the command shows it after that. The command sits in the carpet menu's "ورودي
// نقشه" and answers the keypad star of the main window.
#include <QMenu>
#include <QMenuBar>

#include "app/codedmap/coded_map_entry_window.h"
#include "app/codedmap/coded_map_texts.h"
#include "app/print/print_window_texts.h"
#include "app/shell/program_services.h"
#include "app/shell/design_window.h"
#include "app/shell/main_frame.h"
#include "core/colorcard/card_ops.h"
#include "core/model/carpet_words.h"

namespace nilgo {

namespace {

constexpr int kCmdCodedMapEntry = 33281;

CDlgInportCode* EntryWindowOf(const DesignWindow* window) {
  return window ? window->findChild<CDlgInportCode*>() : nullptr;
}

}  // namespace

void CMainFrame::ShowCodedMapEntry() {
  DesignWindow* window = ActiveDesignWindow();
  CDemoDoc* doc = ActiveDocument();
  if (!window || !doc || !IsIndexedDesign(*doc) || doc->activeLayer != 0) return;
  CDlgInportCode* entry = EntryWindowOf(window);
  if (!entry) {
    // A window of its own, owned by the design's window: it goes with the design.
    entry = new CDlgInportCode(*doc, window);
    entry->SetDialogs(&app_.Dialogs());
    entry->SetMainWindow(this);
    entry->adjustSize();
    const QPoint corner = window->mapToGlobal(QPoint(window->width(), 0));
    entry->move(corner.x() - entry->width(), corner.y());
  }
  entry->show();
  entry->raise();
  entry->activateWindow();
}

void CMainFrame::BuildCodedMapEntryCommands() {
  QAction* action = AddCommand(
      kCmdCodedMapEntry, kEntryCommandText, [this] { ShowCodedMapEntry(); },
      [this] {
        const CDemoDoc* doc = ActiveDocument();
        return doc && IsIndexedDesign(*doc) && doc->activeLayer == 0;
      });
  // Only the keypad's star: the main keyboard's star stays an ordinary key.
  action->setShortcut(QKeySequence(Qt::KeypadModifier | Qt::Key_Asterisk));
  addAction(action);
  for (QAction* entry : menuBar()->actions()) {
    QMenu* carpet = entry->menu();
    if (!carpet || entry->text() != QString::fromUtf8(kCarpetWord)) continue;
    QMenu* input = new QMenu(QString::fromUtf8(kEntryMenu), carpet);
    input->addAction(action);
    connect(input, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommands);
    // Beside the printed maps' sub-menu, below the colour card and the reports.
    QAction* before = carpet->actions().value(2);
    for (QAction* item : carpet->actions())
      if (item->menu() && item->text() == QString::fromUtf8(kMapOutputMenu)) before = item;
    carpet->insertMenu(before, input);
    break;
  }
}

}  // namespace nilgo
