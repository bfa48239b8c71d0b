#pragma once
// The dialog of "تبدیل عکس به نقشه": the size of the design (in knots, or in centimetres with a
// density as the dimensions dialog takes it), the number of yarn colours, error diffusion and
// the clean-up K, with the design it would make beside the photo and the weaver's figures of
// it. The design is worked out on a thread of its own while the user changes the choices, so
// the window never freezes; a change cancels the work under way and starts it again.
#include <QString>
#include <functional>
#include <optional>

#include "core/imaging/design_image.h"
#include "core/photo/weaving_figures.h"

class QWidget;

namespace nilgo {

inline constexpr char kPictureToDesignMenuText[] = "تبدیل عکس به نقشه";
inline constexpr char kPictureToDesignToolTip[] =
    "ساختن نقشه با رنگهای نخ برگزیده از عکس\n تبدیل عکس به نقشه";
inline constexpr char kPictureToDesignHelpTopic[] = "picturetodesign.htm";
inline constexpr int kPictureToDesignDefaultColours = 24;

inline constexpr char kWeavingFiguresMenuText[] = "ارقام بافنده";
inline constexpr char kWeavingFiguresToolTip[] =
    "تعویض رنگ، گره‌های تنها، رنگ در هر رج و زمان بافت نقشه\n ارقام بافنده";

// The weaver's figures of a design as the program shows them, one figure a line.
QString WeavingFiguresText(const WeavingFigures& figures);

// Modal. The design the user confirmed, or nothing when cancelled. Its help button opens the
// dialog's help page through help.
std::optional<DesignImage> RunPictureDesignDialog(QWidget* parent, const DesignImage& picture,
                                                  const std::function<void(const QString&)>& help);

}  // namespace nilgo
