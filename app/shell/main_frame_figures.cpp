// The weaver's figures of the main window: each 8-bit design gets its "ارقام بافنده" pane
// beside the canvas on first use, and the command in the image menu shows and hides it. The
// weaving rates are the program's: read from the profile at start, written when the designer
// changes them in any pane, and followed by every pane and by the photo and clean-up dialogs.
#include <QMenu>

#include "app/canvas/design_actions.h"
#include "app/photo/weaving_figures_pane.h"
#include "app/dialogs/dialog_runner.h"
#include "app/shell/demo_app.h"
#include "app/shell/design_window.h"
#include "app/shell/logo_mdi.h"
#include "app/shell/main_frame.h"
#include "app/shell/profile_values.h"
#include "core/colorcard/card_ops.h"
#include "core/photo/picture_to_design.h"

namespace nilgo {

WeavingFiguresPane* CMainFrame::FiguresPaneOf(DesignWindow* window, bool make) {
  if (!window) return nullptr;
  auto* pane = window->findChild<WeavingFiguresPane*>();
  if (pane || !make) return pane;
  pane = new WeavingFiguresPane(window->Document(), weavingRates_);
  connect(pane, &WeavingFiguresPane::RatesChanged, this, [this](const WeavingRates& rates) {
    weavingRates_ = rates;
    WriteWeavingRates(rates);
    designActions_->SetWeavingRates(rates);
    for (DesignWindow* w : DesignWindows())
      if (WeavingFiguresPane* other = FiguresPaneOf(w, false)) other->SetRates(rates);
  });
  connect(pane, &WeavingFiguresPane::HelpRequested, this,
          [this](const QString& topic) { app_.Dialogs().Help(topic); });
  pane->hide();
  // The window widens by the pane and grows tall enough for its table, as far as the area
  // behind the windows allows.
  window->AddBoxBeside(pane, mdi_->viewport()->size() - QSize(12, 12), true);
  return pane;
}

void CMainFrame::ToggleFiguresPane() {
  DesignWindow* window = ActiveDesignWindow();
  CDemoDoc* doc = ActiveDocument();
  if (!window || !doc || !IsIndexedDesign(*doc)) return;
  WeavingFiguresPane* pane = FiguresPaneOf(window, true);
  pane->setVisible(pane->isHidden());
  UpdateCommands();
}

// A photo just turned design has its colour card beside it now: the window is fitted to the
// design and its card before the pane widens it further.
void CMainFrame::ShowFiguresBefore(const std::optional<WeavingFigures>& before) {
  DesignWindow* window = ActiveDesignWindow();
  if (!window || !IsIndexedDesign(window->Document())) return;
  if (!FiguresPaneOf(window, false)) FitDesignWindow(window);
  WeavingFiguresPane* pane = FiguresPaneOf(window, true);
  pane->show();
  if (before) pane->ShowBefore(*before);
  UpdateCommands();
}

void CMainFrame::BuildFiguresCommands() {
  weavingRates_ = ReadWeavingRates();
  designActions_->SetWeavingRates(weavingRates_);
  // The photo dialog offers the cards of the open 8-bit designs, by their titles.
  designActions_->SetCardSources([this] {
    std::vector<CardChoice> cards;
    for (DesignWindow* w : DesignWindows())
      if (!w->IsClosed() && IsIndexedDesign(w->Document()))
        cards.push_back({QString::fromStdString(w->Document().title), FixedColoursFromCard(w->Document())});
    return cards;
  });
  // The photo's design opens untitled in a window of its own, which becomes the active one.
  designActions_->SetDesignSink([this](std::unique_ptr<CDemoDoc> doc) {
    doc->title = app_.NextUntitledTitle().toStdString();
    AddDesign(std::move(doc));
  });
  connect(designActions_, &DesignActions::FiguresBeforeAfter, this, &CMainFrame::ShowFiguresBefore);
  QAction* figures = AddCommand(
      kCmdWeavingFigures, kWeavingFiguresMenuText, [this] { ToggleFiguresPane(); },
      [this] {
        const CDemoDoc* doc = ActiveDocument();
        return doc && IsIndexedDesign(*doc);
      },
      [this] {
        const WeavingFiguresPane* pane = FiguresPaneOf(ActiveDesignWindow(), false);
        return pane && !pane->isHidden();
      });
  figures->setToolTip(QString::fromUtf8(kWeavingFiguresToolTip));
}

}  // namespace nilgo
