// The colour-card commands of the main window: showing each design's card beside its canvas,
// and the menu "رنگها" with the card commands that work on the whole design.
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <algorithm>

#include "app/colorcard/color_card_window.h"
#include "app/shell/program_services.h"
#include "app/shell/design_window.h"
#include "app/shell/logo_mdi.h"
#include "app/shell/main_frame.h"
#include "app/common/message_prompt.h"
#include "core/colorcard/card_ops.h"
#include "core/imaging/color_mapping.h"
#include "core/model/carpet_words.h"

namespace nilgo {

namespace {

constexpr char kMetricMenuText[] = "ملاک نزديکي رنگها";
constexpr char kLightnessMetricText[] = "(dL) روشني";
constexpr char kComponentsMetricText[] = "(dR^2+dG^2+dB^2) مولفه هاي اصلي";


constexpr int kCmdColorCard = 33035;
constexpr int kCmdTickMask = 33174;
constexpr int kCmdRenumberColors = 33410;
constexpr int kCmdTopRowLegend = 33411;
constexpr int kCmdExtractColors = 33412;

inline constexpr char kColorCardToolTip[] =
    "نمايش کارت رنگ فرش با امکانات حذف ، جابجايي ، تغيير و غيره \n کارت رنگ";

// Finds the card by searching the window's children for its type, so no separate pointer has to be
// kept in step with the window. Null for a null window or one without a card; callers test for
// both at once.
CDlgIC* CardOf(const DesignWindow* window) {
  return window ? window->findChild<CDlgIC*>() : nullptr;
}

}  // namespace

// Makes the card for one design window and ties its visibility to the kind of design. Adding the
// card to the splitter makes it a child of the window, so it goes when the window goes and CardOf
// can find it.
void CMainFrame::AttachColorCard(DesignWindow* window) {
  auto* card = new CDlgIC(&window->Document(), context_, app_.Dialogs());
  card->SetSettings(&app_.Settings());
  // The list is built afresh on each call, so designs opened or closed since then are accounted
  // for.
  card->SetOtherDesigns([this, window] {
    QList<CDlgIC::OtherDesign> others;
    for (DesignWindow* w : DesignWindows())
      if (w != window && !w->IsClosed())
        others.push_back({QString::fromStdString(w->Document().title), &w->Document()});
    return others;
  });
  connect(card, &CDlgIC::ActivateDesign, this,
          [this, window] { mdi_->setActiveSubWindow(window); });
  // Beside the canvas; the window is sized once it is shown (FitDesignWindow).
  window->Body()->addWidget(card);
  // Index 1 is the card, which relies on the canvas being the one widget already in the splitter.
  window->Body()->setStretchFactor(1, 0);
  // An 8-bit design shows its card the first time it is refreshed; a true-colour one hides it.
  auto follow = [window, card] {
    const bool indexed = IsIndexedDesign(window->Document());
    if (!indexed) {
      card->hide();
    } else if (!card->property("shownOnce").toBool()) {
      // The mark stays on the card, so a card the user has hidden is not brought back by later
      // refreshes of the same design.
      card->setProperty("shownOnce", true);
      card->show();
    }
  };
  // Run once by hand, so the first state does not depend on a change signal arriving.
  follow();
  // The card is the connection's context object: the connection ends with it, and the captured
  // pointer is not used afterwards.
  connect(window, &DesignWindow::DocumentChanged, card, [follow](int hint) {
    if (hint == kHintAll || hint == kHintSizeOrZoom) follow();
  });
}

// The menu bar must already hold the carpet menu, which is looked up by its text at the end. The
// commands are added before the menu that collects them from actions_.
void CMainFrame::BuildColorCardCommands() {
  auto indexed = [this] {
    const CDemoDoc* doc = ActiveDocument();
    return doc && IsIndexedDesign(*doc);
  };
  // Turns a card operation into a command's run function. The design is looked up and tested again
  // when the command runs, since the active one may differ from that of the last state update.
  auto withPrompt = [this](auto command) {
    return [this, command] {
      if (CDemoDoc* doc = ActiveDocument(); doc && IsIndexedDesign(*doc)) {
        MessagePrompt prompt(app_.Dialogs(), this);
        command(*doc, prompt);
      }
    };
  };
  QAction* card = AddCommand(
      kCmdColorCard, kColorCardTitle,
      [this] {
        if (CDlgIC* c = CardOf(ActiveDesignWindow())) c->setVisible(!c->isVisible());
      },
      indexed,
      [this] {
        const CDlgIC* c = CardOf(ActiveDesignWindow());
        return c && c->isVisible();
      });
  card->setToolTip(QString::fromUtf8(kColorCardToolTip));
  AddCommand(kCmdTopRowLegend, kWriteTopRowLegendText,
             withPrompt([](CDemoDoc& d, Prompt& p) { WriteTopRowLegend(d, p); }), indexed);
  AddCommand(kCmdRenumberColors, kRenumberColorsText,
             withPrompt([](CDemoDoc& d, Prompt& p) { RenumberColors(d, p); }), indexed);
  AddCommand(
      kCmdTickMask, kSelectedMaskText,
      [this] {
        if (CDemoDoc* doc = ActiveDocument(); doc && IsIndexedDesign(*doc)) ToggleTickMask(*doc);
      },
      indexed,
      [this] {
        const CDemoDoc* doc = ActiveDocument();
        return doc && doc->tickMaskShown;
      });
  AddCommand(
      kCmdExtractColors, kExtractColorsText,
      [this] {
        CDemoDoc* doc = ActiveDocument();
        if (!doc || !IsIndexedDesign(*doc)) return;
        // The source is the last other open document.
        const DesignImage* source = nullptr;
        // There is no break, so the last match wins: with A, B and C listed in that order, C is
        // the source while A is active, and B while C is active. With no other design open the
        // source stays null.
        for (DesignWindow* w : DesignWindows())
          if (&w->Document() != doc && !w->IsClosed()) source = w->Document().Image();
        MessagePrompt prompt(app_.Dialogs(), this);
        ExtractColorsFromDesign(*doc, source, app_.DataFolder().toStdString(), prompt);
      },
      indexed);

  // The colour distance of the active design's mappings; its item carries a check mark.
  auto* metricMenu = new QMenu(QString::fromUtf8(kMetricMenuText), this);
  for (const auto& [metric, text] : {std::pair{ColorMetric::Lightness, kLightnessMetricText},
                                     std::pair{ColorMetric::Components, kComponentsMetricText}}) {
    // A plain copy, because lambdas could not capture structured bindings before C++20.
    const ColorMetric chosen = metric;
    // The metric's numeric value doubles as the command id, so the enumerators must not collide
    // with any other command's id.
    metricMenu->addAction(AddCommand(
        int(chosen), text,
        [this, chosen] {
          if (CDemoDoc* doc = ActiveDocument()) {
            doc->metric = chosen;
            doc->RefreshColorCardList();  // the marked card entry follows the new distance
          }
        },
        indexed,
        [this, chosen] {
          const CDemoDoc* doc = ActiveDocument();
          return doc && doc->metric == chosen;
        }));
  }

  auto* colors = new QMenu(QString::fromUtf8(kColorsMenuText), this);
  for (int id :
       {kCmdColorCard, 0, kCmdTopRowLegend, kCmdRenumberColors, kCmdTickMask, kCmdExtractColors}) {
    // 0 stands for a separator; the other ids must have been added above, or the lookup gives a
    // null action.
    if (id == 0)
      colors->addSeparator();
    else
      colors->addAction(actions_.value(id));
  }
  colors->addSeparator();
  colors->addMenu(metricMenu);
  connect(colors, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommands);
  connect(metricMenu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommands);
  // Just before the carpet menu.
  QAction* before = nullptr;
  // If no entry matches, before stays null and insertMenu appends the menu at the end of the bar.
  for (QAction* entry : menuBar()->actions())
    if (entry->text() == QString::fromUtf8(kCarpetWord)) before = entry;
  menuBar()->insertMenu(before, colors);
}

}  // namespace nilgo
