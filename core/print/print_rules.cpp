/*
 * Tests a document before printing; the map rule runs the picture rule first, so null stops there.
 */
#include "core/print/print_rules.h"

#include "core/model/demo_doc.h"

namespace nilgo {

bool CanPrintMap(const CDemoDoc* doc) {
  return CanPrintPicture(doc) && doc->Background()->IsIndexed() && doc->activeLayer == 0;
}

bool CanPrintPicture(const CDemoDoc* doc) { return doc && doc->HasDesign(); }

}  // namespace nilgo
