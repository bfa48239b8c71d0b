// The print commands of the main window: the plain picture preview in the file menu; the
// colour card and the two reports in the carpet menu; the coded, checkered and traditional
// maps in its sub-menu of printed maps. Each works on the active design and opens its preview
// over its view.
#include <QMenu>
#include <QMenuBar>

#include "app/canvas/demo_view.h"
#include "app/print/print_commands.h"
#include "app/print/print_window_texts.h"
#include "app/common/command_ids.h"
#include "app/shell/program_services.h"
#include "app/shell/main_frame.h"
#include "app/widgets/action_hint.h"
#include "core/model/carpet_words.h"
#include "core/print/coded_map_layout.h"
#include "core/print/print_texts.h"

namespace nilgo {

// All print actions are registered first with AddCommand and then placed by looking them up in
// actions_. The placement at the end relies on that order: an id not yet in actions_ gives a null
// action there. The command handlers fetch the active document again on each run, since it can
// change between two uses.
void CMainFrame::BuildPrintCommands() {
  AddCommand(
      kCmdPrintPreview, kPreviewCommandText,
      [this] {
        CDemoDoc* doc = ActiveDocument();
        if (!doc || !doc->HasDesign()) return;
        // The kind is stored before the preview opens, whatever comes of it; the map and report
        // commands below store theirs after the preview returns true.
        ActiveView()->SetPrintKind(kPrintPicture);
        PrintPicturePreview(ActiveView(), *doc, app_.Settings(), app_.Dialogs());
      },
      [this] { return HasDesign(); });
  AddCommand(
      kCmdPrintCodedMap, kCodedMapCommandText,
      [this] {
        CDemoDoc* doc = ActiveDocument();
        if (!CanPrintMap(doc)) return;
        // The preview fills this range through its last argument. Kind and range are stored
        // together on a true result, so a false one leaves the view's earlier pair for the tool
        // bar's print.
        CodedMapRange range;
        if (PrintCodedMapPreview(ActiveView(), *doc, app_.Settings(), app_.Messages(),
                                 app_.Dialogs(), {}, &range))
          ActiveView()->SetPrintKind(kPrintCodedMap, range);
      },
      [this] { return CanPrintMap(ActiveDocument()); });
  const struct {
    int id, kind;
    const char* text;
  } kMapCommands[] = {
      {kCmdPrintColorCard, kPrintColorCard, kColorCardCommandText},
      {kCmdPrintPaletteReport, kPrintPaletteReport, kPaletteReportCommandText},
      {kCmdPrintBriefReport, kPrintBriefReport, kBriefReportCommandText},
      {kCmdPrintCheckeredMap, kPrintCheckeredMap, kCheckeredMapCommandText},
      {kCmdPrintTraditionalMap, kPrintTraditionalMap, kTraditionalMapCommandText},
  };
  for (const auto& command : kMapCommands) {
    // The kind is copied out so that the lambda captures a plain int. The table is local to this
    // method and is gone by the time the action is triggered.
    const int kind = command.kind;
    QAction* action = AddCommand(
        command.id, command.text,
        [this, kind] {
          CDemoDoc* doc = ActiveDocument();
          if (!CanPrintMap(doc)) return;
          if (PrintMapPreview(ActiveView(), *doc, app_.Settings(), app_.Messages(),
                              app_.Dialogs(), kind))
            ActiveView()->SetPrintKind(kind);
        },
        [this] { return CanPrintMap(ActiveDocument()); });
    if (kind == kPrintColorCard)
      SetActionHint(action, QString::fromUtf8(kColorCardToolTip));
    else if (kind == kPrintPaletteReport)
      SetActionHint(action, QString::fromUtf8(kPaletteReportToolTip));
  }
  // The tool bar's print: the design's last kind of print again, straight to the printer.
  QAction* print = AddCommand(
      kCmdPrint, QString::fromUtf8(kPrintToolTip).section(QLatin1Char('\n'), 1),
      [this] {
        CDemoDoc* doc = ActiveDocument();
        CDemoView* view = ActiveView();
        if (!doc || !view) return;
        // Kind and range come from the view, where the commands above stored them, so each view
        // repeats its own last print.
        PrintDirectly(view, *doc, app_.Settings(), app_.Messages(), app_.Dialogs(),
                      view->PrintKind(), view->PrintRange());
      },
      [this] { return HasDesign(); });
  SetActionHint(print, QString::fromUtf8(kPrintToolTip));

  // The preview goes directly above the print setup. A null setup action would put it at the end
  // of the menu, as Qt appends when there is no action to insert before.
  if (fileMenu_)
    fileMenu_->insertAction(actions_.value(kCmdPrintSetup), actions_.value(kCmdPrintPreview));
  // The carpet menu is found by its displayed text, so its title must be exactly kCarpetWord when
  // this runs.
  for (QAction* entry : menuBar()->actions()) {
    QMenu* carpet = entry->menu();
    if (!carpet || entry->text() != QString::fromUtf8(kCarpetWord)) continue;
    QMenu* maps = new QMenu(QString::fromUtf8(kMapOutputMenu), carpet);
    maps->addAction(actions_.value(kCmdPrintCodedMap));
    maps->addAction(actions_.value(kCmdPrintCheckeredMap));
    maps->addAction(actions_.value(kCmdPrintTraditionalMap));
    // The commands are updated each time the sub-menu opens, so its entries match the design
    // active at that moment.
    connect(maps, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommands);
    // Position 1 is read anew before each insertion. From A, B the menu becomes A, maps, B; then
    // the separator goes in front of maps, and the three papers in front of the separator: A,
    // card, palette report, brief report, separator, maps, B.
    carpet->insertMenu(carpet->actions().value(1), maps);
    QAction* papers = carpet->insertSeparator(carpet->actions().value(1));
    carpet->insertActions(papers, {actions_.value(kCmdPrintColorCard),
                                   actions_.value(kCmdPrintPaletteReport),
                                   actions_.value(kCmdPrintBriefReport)});
    break;
  }
}

}  // namespace nilgo
