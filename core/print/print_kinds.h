#pragma once
// The layout of each print kind, so the program's commands and nilgo-cli print the same job
// for the same kind.
#include <memory>

#include "core/print/coded_map_layout.h"
#include "core/print/page_layout.h"

namespace nilgo {

class CDemoDoc;

// A fresh layout of kind (kPrint…) for doc; range is read by the coded map only. doc must
// outlive the layout. Any other number is the plain picture.
std::unique_ptr<PageLayout> MakeLayout(int kind, const CDemoDoc& doc, const CodedMapRange& range);

// Whether the kind lists knots by colour, and so needs an 8-bit design in palette order.
bool KindNeedsColorCard(int kind);

}  // namespace nilgo
