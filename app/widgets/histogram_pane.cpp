/*
 * Plots how often the 256 levels occur in an image, as a filled brightness area with red, green
 * and blue curves over it. HistogramPane computes the counts in ShowImage and hands them to
 * HistogramPlot, which keeps them and repaints. The check box switches the plot between linear and
 * logarithmic height without a new count.
 */
#include "app/widgets/histogram_pane.h"

#include <QCheckBox>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

#include "app/common/shell_texts.h"

namespace nilgo {

HistogramPlot::HistogramPlot(QWidget* parent) : QWidget(parent) {
  // Levels run from dark at the left to light at the right whatever the interface direction.
  setLayoutDirection(Qt::LeftToRight);
  setMinimumSize(200, 110);
}

void HistogramPlot::SetHistogram(const Histogram& histogram) {
  // The counts have to be kept beyond this call, since ShowImage passes a temporary.
  histogram_ = histogram;
  update();
}

void HistogramPlot::SetLogarithmic(bool on) {
  logarithmic_ = on;
  update();
}

// Gives the height as a share of the peak, from 0 to 1 while the count doesn't exceed it. With a
// peak of 1000, a count of 10 gives 0.01 linearly but about 0.35 logarithmically. log1p makes a
// count of 0 come out as 0 instead of minus infinity.
double HistogramPlot::Scaled(uint64_t count, uint64_t peak) const {
  if (peak == 0) return 0;
  if (logarithmic_) return std::log1p(double(count)) / std::log1p(double(peak));
  return double(count) / double(peak);
}

void HistogramPlot::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The larger bottom margin holds the grey level strip: a 3-pixel gap plus 6 pixels of height.
  const QRectF area = QRectF(rect()).adjusted(4, 4, -4, -12);
  painter.fillRect(rect(), QColor(250, 250, 250));
  painter.setPen(QColor(200, 200, 200));
  painter.drawRect(area);
  // A strip of the levels under the plot, so the scale reads without labels.
  for (int level = 0; level < 256; ++level) {
    const double x0 = area.left() + area.width() * level / 256.0;
    const double x1 = area.left() + area.width() * (level + 1) / 256.0;
    // The extra half pixel overlaps the next level, so no light seams show at fractional edges.
    painter.fillRect(QRectF(x0, area.bottom() + 3, x1 - x0 + 0.5, 6), QColor(level, level, level));
  }
  const uint64_t peak = histogram_.Peak();
  // With no counts the frame and level strip remain and the curves are left out.
  if (peak == 0) return;
  // The four curves share one peak, so their heights can be compared. The path begins and ends on
  // the base line, which lets the same shape serve as a filled area or an outline.
  auto curve = [&](const std::array<uint64_t, 256>& counts) {
    QPainterPath path(QPointF(area.left(), area.bottom()));
    for (int level = 0; level < 256; ++level) {
      const double x = area.left() + area.width() * (level + 0.5) / 256.0;
      path.lineTo(x, area.bottom() - area.height() * Scaled(counts[level], peak));
    }
    path.lineTo(area.right(), area.bottom());
    return path;
  };
  // The translucent area goes first so that the channel lines stay readable over it.
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(120, 120, 120, 110));
  painter.drawPath(curve(histogram_.brightness));
  painter.setBrush(Qt::NoBrush);
  const std::pair<const std::array<uint64_t, 256>*, QColor> channels[] = {
      {&histogram_.red, QColor(220, 40, 40)},
      {&histogram_.green, QColor(30, 160, 60)},
      {&histogram_.blue, QColor(40, 70, 220)},
  };
  for (const auto& [counts, color] : channels) {
    painter.setPen(QPen(color, 1.2));
    painter.drawPath(curve(*counts));
  }
}

HistogramPane::HistogramPane(QWidget* parent)
    : QWidget(parent), plot_(new HistogramPlot(this)), logarithmic_(new QCheckBox(this)) {
  logarithmic_->setText(QString::fromUtf8(kLogarithmicText));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(plot_, 1);
  layout->addWidget(logarithmic_);
  connect(logarithmic_, &QCheckBox::toggled, plot_, &HistogramPlot::SetLogarithmic);
}

void HistogramPane::ShowImage(const DesignImage* image) {
  // A null or invalid image replaces the earlier counts with a default histogram. Counting happens
  // only here, so an edited image must be shown again.
  plot_->SetHistogram(image && image->IsValid() ? ComputeHistogram(*image) : Histogram{});
}

}  // namespace nilgo
