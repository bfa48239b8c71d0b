#pragma once
// The page set-up of every print job: paper, orientation and margins. The page a layout sees
// is the printable area they leave, so the preview, the printer, the PDF and nilgo-cli all lay
// a job out on the same geometry. Margins never go below what an office printer can print.
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <optional>

class QPagedPaintDevice;
class QSettings;

namespace nilgo {

struct PageSetup {
  // An office printer cannot print the outermost few millimetres of a sheet.
  static constexpr double kMinimumMargin = 5.0;  // mm
  static constexpr double kDefaultMargin = 6.0;  // mm

  QPageSize paper{QPageSize::A4};
  QPageLayout::Orientation orientation = QPageLayout::Portrait;
  QMarginsF margins{kDefaultMargin, kDefaultMargin, kDefaultMargin, kDefaultMargin};  // mm

  // The layout with the margins raised to the minimum where they are below it.
  QPageLayout Layout() const;
  static PageSetup FromLayout(const QPageLayout& layout);
  friend bool operator==(const PageSetup& a, const PageSetup& b) {
    return a.Layout() == b.Layout();
  }
};

// The printable area of a page layout in 0.01 mm: what the print engine calls the page.
struct PrintableArea {
  int width = 0;
  int height = 0;
  friend bool operator==(const PrintableArea&, const PrintableArea&) = default;
};
PrintableArea AreaOf(const QPageLayout& layout);

// The papers nilgo-cli names: A4, A3, A5, Letter and Legal (any case).
std::optional<QPageSize> PaperNamed(const QString& name);

// Sets the device's paper, orientation and margins; false when the device refuses them.
bool ApplyPageSetup(QPagedPaintDevice& device, const PageSetup& setup);

// Kept in the user's profile under "PageSetup"; what is missing or broken reads as the default.
PageSetup ReadPageSetup(QSettings& store);
void WritePageSetup(QSettings& store, const PageSetup& setup);

}  // namespace nilgo
