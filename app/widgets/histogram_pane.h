#pragma once
// The histogram window's content: how many knots of the active design have each level of red,
// green, blue and brightness, with a switch for a logarithmic scale that lifts the rare levels.
#include <QWidget>

#include "core/imaging/histogram.h"

class QCheckBox;

namespace nilgo {

class HistogramPlot : public QWidget {
  Q_OBJECT
 public:
  explicit HistogramPlot(QWidget* parent = nullptr);
  void SetHistogram(const Histogram& histogram);
  void SetLogarithmic(bool on);
  bool Logarithmic() const { return logarithmic_; }
  const Histogram& Data() const { return histogram_; }
  QSize sizeHint() const override { return {280, 150}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double Scaled(uint64_t count, uint64_t peak) const;

  Histogram histogram_;
  bool logarithmic_ = false;
};

class HistogramPane : public QWidget {
  Q_OBJECT
 public:
  explicit HistogramPane(QWidget* parent = nullptr);
  // Null or an invalid image empties the plot.
  void ShowImage(const DesignImage* image);
  HistogramPlot* Plot() const { return plot_; }
  QCheckBox* LogarithmicSwitch() const { return logarithmic_; }

 private:
  HistogramPlot* plot_;
  QCheckBox* logarithmic_;
};

}  // namespace nilgo
