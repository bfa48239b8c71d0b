#pragma once
// The question of "پاکسازی برای دار…": the clean-up K for an open design, with the weaver's
// figures before and after the clean-up side by side and the knots it would change, worked out
// on a copy of the design on a thread of its own while the user changes K.
#include <QString>
#include <functional>
#include <optional>

#include "core/imaging/design_image.h"
#include "core/photo/weaving_figures.h"

class QWidget;

namespace nilgo {

inline constexpr char kCleanUpMenuText[] = "پاکسازی برای دار…";
inline constexpr char kCleanUpToolTip[] =
    "گره‌های تنها و ردیفهای کوتاه یک رنگ را به رنگ همسایه نزدیکتر می‌برد\n پاکسازی برای دار";
inline constexpr int kCleanUpDefaultMinRun = 3;

// Modal. The K chosen (1..99), or nothing when cancelled.
std::optional<int> RunCleanUpDialog(QWidget* parent, const DesignImage& design,
                                    const WeavingRates& rates,
                                    const std::function<void(const QString&)>& help);

}  // namespace nilgo
