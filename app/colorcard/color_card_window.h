#pragma once
// The colour-card window of one design: its list of yarn colours, a tool bar with the two mask
// toggles and the card menus. Every click goes to a core card function; the list is rebuilt
// from the document whenever the document says its card changed.
#include <QWidget>
#include <functional>

#include "core/colorcard/card_sort.h"
#include "core/model/demo_doc.h"
#include "core/settings/carpet_settings.h"

class QAction;
class QMenu;
class QToolBar;

namespace nilgo {

class DialogRunner;
class ShellContext;

class CICListCtrl;

class CDlgIC : public QWidget, public DocumentObserver {
  Q_OBJECT
 public:
  // Another open design the card menu offers to take colours from.
  struct OtherDesign {
    QString title;
    const CDemoDoc* doc;
  };
  using OtherDesigns = std::function<QList<OtherDesign>()>;

  // The current tool and the active colour come from shell (white and no tool without one);
  // the card's questions and messages are asked through dialogs. Both outlive the window.
  CDlgIC(CDemoDoc* doc, ShellContext* shell, DialogRunner& dialogs, QWidget* parent = nullptr);
  ~CDlgIC() override;

  CDemoDoc& Document() const { return *doc_; }
  CICListCtrl* List() const { return list_; }
  const CardSortState& SortState() const { return sort_; }
  void SetOtherDesigns(OtherDesigns designs) { otherDesigns_ = std::move(designs); }
  // The yarn figures the colour-properties dialog uses; defaults while none are given.
  void SetSettings(const CarpetSettings* settings) { settings_ = settings; }
  // Rewrites every row from the document's card list.
  void Refresh();

  // What the list's mouse gestures do, callable on their own.
  // True when the click was for the current tool.
  bool ClickSwatch(int row, bool altOrRight);
  bool DropRow(int from, int to);
  void SetRowTick(int row, bool on);
  void ClickHeader(int column);
  void ShowProperties();

  void OnDocumentChanged(const CDemoDoc& doc, const DocumentChange& change) override;
  // Wide enough for the seven columns and the scroll bar.
  QSize sizeHint() const override;

 signals:
  // The window wants its design's window in front.
  void ActivateDesign();

 protected:
  void focusInEvent(QFocusEvent* event) override;
  // F1 within the card opens the card's help page rather than the program's first page.
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildToolBar();
  void FillRow(int row, int index, int64_t allKnots);
  void ScheduleRefresh();
  void TrackAndScroll();
  void ShowTickMenu(int row, QPoint pos);
  void ShowCardMenu(QPoint pos);
  void AddSortItems(QMenu* menu);
  void StoreListSelection();

  uint32_t ActiveColor() const;

  CDemoDoc* doc_;
  ShellContext* shell_;
  DialogRunner& dialogs_;
  CICListCtrl* list_;
  QToolBar* bar_;
  QAction* maskAction_;
  QAction* blinkAction_;
  QAction* scrollAction_;
  CardSortState sort_;
  OtherDesigns otherDesigns_;
  const CarpetSettings* settings_ = nullptr;
  bool filling_ = false;
  bool refreshPending_ = false;
};

}  // namespace nilgo
