#include "edit/edit_commands.h"

#include "edit/floating_layer.h"

namespace nilgo {

bool CanMergeOrDiscardLayer(const CDemoDoc& doc) { return HasFloatingLayer(doc); }

}  // namespace nilgo
