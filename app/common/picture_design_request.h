#pragma once
// What the photo-to-design dialog ("تبدیل عکس به نقشه") is given and what it gives back, for
// the dialog runner that asks it and the windows that fill it in.
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "core/imaging/design_image.h"
#include "core/photo/colour_reduction.h"
#include "core/photo/weaving_figures.h"

namespace nilgo {

// A colour card the dialog offers: an open design's, by its title, with the colours a
// reduction keeps of it (FixedColoursFromCard).
struct CardChoice {
  QString title;
  std::vector<FixedColour> colours;
};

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

}  // namespace nilgo
