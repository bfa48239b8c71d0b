/*
 * Turns a paper, an orientation and four margins into a page layout that can be printed on, and
 * moves them to and from the settings store. Layout does the checking, and applying, reading and
 * writing a set-up all pass through it, so a missing paper or an oversized margin is replaced
 * before it reaches a device or the store.
 */
#include "qtprint/page_setup.h"

#include <QPagedPaintDevice>
#include <QSettings>
#include <algorithm>
#include <cmath>

namespace nilgo {
namespace {

QMarginsF AtLeastMinimum(const QMarginsF& m) {
  // Finiteness is tested first because std::max would hand a NaN straight back. So 3 becomes 5,
  // while NaN or infinity becomes 6.
  auto at = [](double v) {
    return std::isfinite(v) ? std::max(v, PageSetup::kMinimumMargin) : PageSetup::kDefaultMargin;
  };
  return QMarginsF(at(m.left()), at(m.top()), at(m.right()), at(m.bottom()));
}

}  // namespace

QPageLayout PageSetup::Layout() const {
  QPageLayout layout(paper.isValid() ? paper : QPageSize(QPageSize::A4), orientation,
                     QMarginsF(), QPageLayout::Millimeter);
  // Margins wider than the sheet leave no page; they fall back to the default.
  const QSizeF sheet = layout.fullRect(QPageLayout::Millimeter).size();
  QMarginsF m = AtLeastMinimum(margins);
  // The sheet is already turned for landscape. Each pair may take at most half its side: on A4
  // portrait, 60 + 50 = 110 exceeds 105, so all four margins are reset, even a valid top and
  // bottom.
  if (m.left() + m.right() > sheet.width() / 2 || m.top() + m.bottom() > sheet.height() / 2)
    m = QMarginsF(kDefaultMargin, kDefaultMargin, kDefaultMargin, kDefaultMargin);
  layout.setMinimumMargins(QMarginsF());
  layout.setMargins(m);
  return layout;
}

PageSetup PageSetup::FromLayout(const QPageLayout& layout) {
  PageSetup setup;
  if (layout.pageSize().isValid()) setup.paper = layout.pageSize();
  setup.orientation = layout.orientation();
  // Only the lower bound is applied here; the half-sheet limit waits until Layout is called.
  setup.margins = AtLeastMinimum(layout.margins(QPageLayout::Millimeter));
  return setup;
}

PrintableArea AreaOf(const QPageLayout& layout) {
  const QRectF r = layout.paintRect(QPageLayout::Millimeter);
  // A4 portrait with 6 mm margins gives 19800 by 28500; rounding keeps a floating-point 197.9999
  // from losing a unit.
  return {int(std::lround(r.width() * 100)), int(std::lround(r.height() * 100))};
}

std::optional<QPageSize> PaperNamed(const QString& name) {
  static const struct {
    const char* name;
    QPageSize::PageSizeId id;
  } papers[] = {{"A4", QPageSize::A4},
                {"A3", QPageSize::A3},
                {"A5", QPageSize::A5},
                {"Letter", QPageSize::Letter},
                {"Legal", QPageSize::Legal}};
  for (const auto& p : papers)
    if (name.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0) return QPageSize(p.id);
  return std::nullopt;
}

bool ApplyPageSetup(QPagedPaintDevice& device, const PageSetup& setup) {
  return device.setPageLayout(setup.Layout());
}

PageSetup ReadPageSetup(QSettings& store) {
  PageSetup setup;
  store.beginGroup(QStringLiteral("PageSetup"));
  const QSizeF size(store.value(QStringLiteral("PaperWidth"), 0.0).toDouble(),
                    store.value(QStringLiteral("PaperHeight"), 0.0).toDouble());
  // Missing sizes read as 0, fail this range and leave A4. Fuzzy matching lets a slightly inexact
  // size still count as a standard paper.
  if (size.width() >= 50 && size.height() >= 50 && size.width() <= 2000 && size.height() <= 2000)
    setup.paper = QPageSize(size, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
  if (store.value(QStringLiteral("Landscape"), 0).toInt() == 1)
    setup.orientation = QPageLayout::Landscape;
  auto margin = [&store](const char* key) {
    return store.value(QString::fromLatin1(key), PageSetup::kDefaultMargin).toDouble();
  };
  setup.margins = QMarginsF(margin("MarginLeft"), margin("MarginTop"), margin("MarginRight"),
                            margin("MarginBottom"));
  store.endGroup();
  // The round trip makes the returned fields hold the checked values, not the raw stored ones.
  return PageSetup::FromLayout(setup.Layout());
}

void WritePageSetup(QSettings& store, const PageSetup& setup) {
  const QPageLayout layout = setup.Layout();
  // This size is not turned for landscape, so the orientation needs its own key.
  const QSizeF size = layout.pageSize().size(QPageSize::Millimeter);
  const QMarginsF m = layout.margins(QPageLayout::Millimeter);
  store.beginGroup(QStringLiteral("PageSetup"));
  store.setValue(QStringLiteral("PaperWidth"), size.width());
  store.setValue(QStringLiteral("PaperHeight"), size.height());
  store.setValue(QStringLiteral("Landscape"), layout.orientation() == QPageLayout::Landscape ? 1 : 0);
  store.setValue(QStringLiteral("MarginLeft"), m.left());
  store.setValue(QStringLiteral("MarginTop"), m.top());
  store.setValue(QStringLiteral("MarginRight"), m.right());
  store.setValue(QStringLiteral("MarginBottom"), m.bottom());
  store.endGroup();
  store.sync();
}

}  // namespace nilgo
