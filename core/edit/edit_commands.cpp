/*
 * Tests the pasted layer's slot, whichever layer is active.
 */
#include "core/edit/edit_commands.h"

#include "core/edit/floating_layer.h"

namespace nilgo {

bool CanMergeOrDiscardLayer(const CDemoDoc& doc) { return HasFloatingLayer(doc); }

}  // namespace nilgo
