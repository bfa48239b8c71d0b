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

// A colour card the dialog offers: an open design's, by its title, with the colours a
// reduction keeps of it (FixedColoursFromCard).
struct CardChoice {
  QString title;
  std::vector<FixedColour> colours;
};

// How the chosen card takes part.
enum class CardUse { kNone, kFixedAndChosen, kCardAlone };

// What the dialog starts from and may ask for.
struct PictureDesignSetup {
  std::vector<CardChoice> cards;  // the open 8-bit designs
  WeavingRates rates;
  std::function<void(const QString&)> help;
  // The design file whose card to take ("از فایل نقشه…"); nothing when cancelled.
  std::function<std::optional<QString>()> chooseCardFile;
};

// What "تاييد" gives: the design and its weaver's figures after the clean-up, and before it
// when the clean-up was asked for.
struct PictureDesign {
  DesignImage design;
  WeavingFigures after;
  std::optional<WeavingFigures> before;
};

// The card colours of a design file, as FixedColoursFromCard takes them from its first frame;
// empty when it cannot be read or has no colour card.
std::vector<FixedColour> CardColoursOfFile(const QString& path);

// Modal. The design the user confirmed, or nothing when cancelled.
std::optional<PictureDesign> RunPictureDesignDialog(QWidget* parent, const DesignImage& picture,
                                                    const PictureDesignSetup& setup);

}  // namespace nilgo
