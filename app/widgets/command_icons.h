#pragma once
// Tool-bar pictures of the commands, drawn in code so they stay sharp at any screen density
// and need no picture files beside the program.
#include <QIcon>

namespace nilgo {

// Pictures that belong to no command id.
enum ExtraIcon : int {
  kIconDiscardLayer = 1,
  kIconMergeLayer = 2,
  kIconDimensions = 3,
  kIconMirror = 4,
  kIconFlip = 5,
  kIconRotateLeft = 6,
  kIconRotateRight = 7,
  kIconBorder = 8,
  kIconGrid = 9,
  kIconColorCard = 33035,
};

// The picture of a command id (tools included); an empty icon when there is none.
QIcon CommandIcon(int id);

}  // namespace nilgo
