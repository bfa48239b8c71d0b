#pragma once
// "ارقام بافنده" beside the canvas: the weaver's figures of one design (colour changes, lone
// knots, colours per row, weaving time) and the same figures row by row, kept up to date as
// the design changes. After the clean-up or the photo dialog it shows the figures before and
// after side by side until the design changes again. The weaving rates can be changed here;
// they are the program's, so every open design's pane follows them.
#include <QWidget>
#include <optional>

#include "core/model/demo_doc.h"
#include "core/photo/weaving_figures.h"

class QDoubleSpinBox;
class QLabel;
class QTableView;

namespace nilgo {

class RowFiguresModel;

inline constexpr char kWeavingFiguresMenuText[] = "ارقام بافنده";
inline constexpr char kWeavingFiguresToolTip[] =
    "تعویض رنگ، گره‌های تنها، رنگ در هر رج و زمان بافت نقشه\n ارقام بافنده";

class WeavingFiguresPane : public QWidget, public DocumentObserver {
  Q_OBJECT
 public:
  WeavingFiguresPane(CDemoDoc& doc, const WeavingRates& rates, QWidget* parent = nullptr);
  ~WeavingFiguresPane() override;

  // Other rates: the times are worked out again; the counts stay.
  void SetRates(const WeavingRates& rates);
  WeavingRates Rates() const { return rates_; }
  // Shows before beside the figures of the design as it is now.
  void ShowBefore(const WeavingFigures& before);
  // The figures shown, and those before when they are shown too.
  const WeavingFigures& Figures() const { return figures_; }
  const std::optional<WeavingFigures>& Before() const { return before_; }
  // Counts the figures at once rather than after the quiet moment it waits for.
  void RefreshNow();

  void OnDocumentChanged(const CDemoDoc& doc, const DocumentChange& change) override;

 signals:
  // The user changed a rate in this pane.
  void RatesChanged(const nilgo::WeavingRates& rates);
  // The pane's "راهنما" button or F1 inside it: the topic of the weaver's figures.
  void HelpRequested(const QString& topic);

 protected:
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ShowFigures();
  void RatesEdited();

  CDemoDoc& doc_;
  WeavingRates rates_;
  WeavingFigures figures_;
  std::optional<WeavingFigures> before_;
  // The figures the before column was set against: a change of the design that changes them
  // ends the comparison; a change of the view (zoom, scroll) does not.
  WeavingFigures comparedWith_;
  bool stale_ = true;
  QLabel* totals_;
  QTableView* rows_;
  RowFiguresModel* model_;
  QDoubleSpinBox *knotsPerDay_, *secondsPerChange_, *hoursPerDay_;
  QTimer* quiet_;
};

}  // namespace nilgo
