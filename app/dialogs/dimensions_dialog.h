#pragma once
// The dimensions dialog over DimensionsDialogState: the window shows what the state computes
// and forwards the user's own typing to it.
#include <functional>
#include <optional>

#include "app/common/dialog_runner.h"
#include "core/imaging/dimensions_dialog.h"

class QString;
class QWidget;

namespace nilgo {

// Modal. The confirmed state, or nothing when the user cancels. Used for the dimensions
// command and for new designs.
// Its help button and F1 open the dialog's help page through dialogs.
std::optional<DimensionsDialogState> RunDimensionsDialog(DialogRunner& dialogs, QWidget* parent,
                                                         const DimensionsDialogState& initial);

// The four border widths in knots, or nothing when cancelled.
struct BorderWidths {
  int left = 0, right = 0, top = 0, bottom = 0;
};
std::optional<BorderWidths> RunBorderDialog(QWidget* parent);

}  // namespace nilgo
