/*
 * Turns a kind number into a new layout owned by the caller, and tells which kinds depend on the
 * colour card. PrintEngine::StartJob can take the layout over.
 */
#include "core/print/print_kinds.h"

#include "core/print/checkered_map_layout.h"
#include "core/print/picture_layout.h"
#include "core/print/report_layouts.h"

namespace nilgo {

std::unique_ptr<PageLayout> MakeLayout(int kind, const CDemoDoc& doc, const CodedMapRange& range) {
  switch (kind) {
    case kPrintColorCard: return std::make_unique<ColorCardLayout>();
    case kPrintPaletteReport: return std::make_unique<PaletteReportLayout>(doc);
    case kPrintBriefReport: return std::make_unique<BriefReportLayout>();
    case kPrintCheckeredMap: return std::make_unique<CheckeredMapLayout>();
    case kPrintTraditionalMap: return std::make_unique<TraditionalMapLayout>();
    case kPrintCodedMap: return std::make_unique<CodedMapLayout>(range);
    default: return std::make_unique<PictureLayout>();
  }
}

// A span test on the kinds' numbers: a new kind that lists knots by colour must be numbered inside
// it.
bool KindNeedsColorCard(int kind) { return kind >= kPrintColorCard && kind <= kPrintCodedMap; }

}  // namespace nilgo
