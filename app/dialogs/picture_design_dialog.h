#pragma once
// The dialog of "تبدیل عکس به نقشه": the size of the design (in knots, or in centimetres with a
// density as the dimensions dialog takes it), the number of yarn colours or the colour card of
// another design to keep, error diffusion and the clean-up K, with the design it would make
// beside the photo and the weaver's figures of it before and after the clean-up. The design is worked out on a thread of its own while the user changes the choices, so
// the window never freezes; a change cancels the work under way and starts it again.
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "app/common/picture_design_request.h"
#include "core/imaging/design_image.h"
#include "core/photo/colour_reduction.h"
#include "core/photo/weaving_figures.h"

class QWidget;

namespace nilgo {

inline constexpr char kPictureToDesignMenuText[] = "تبدیل عکس به نقشه";
inline constexpr char kPictureToDesignToolTip[] =
    "ساختن نقشه با رنگهای نخ برگزیده از عکس\n تبدیل عکس به نقشه";
inline constexpr char kPictureToDesignHelpTopic[] = "picturetodesign.htm";
inline constexpr int kPictureToDesignDefaultColours = 24;

// The weaver's figures of a design as the program shows them: a right-to-left table, one
// figure a row; with before, two columns "پیش" and "پس" side by side.
QString WeavingFiguresTable(const WeavingFigures* before, const WeavingFigures& after);

// The card colours of a design file, as FixedColoursFromCard takes them from its first frame;
// empty when it cannot be read or has no colour card.
std::vector<FixedColour> CardColoursOfFile(const QString& path);

// Modal. The design the user confirmed, or nothing when cancelled.
std::optional<PictureDesign> RunPictureDesignDialog(QWidget* parent, const DesignImage& picture,
                                                    const PictureDesignSetup& setup);

}  // namespace nilgo
