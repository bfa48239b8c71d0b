#pragma once
// The range dialog of the coded map without its window: the rows and knots to print, their
// bounds, and the information line about the carpet. The window binds its four number boxes
// to the fields and calls Validate when the user confirms.
#include <string>

#include "core/print/coded_map_layout.h"
#include "core/util/prompt.h"

namespace nilgo {

class CDemoDoc;

class CDlgCodingSetting {
 public:
  // Offers the whole design: rows 1 to its height, knots 1 to its width.
  explicit CDlgCodingSetting(const CDemoDoc& doc);

  // The fields are checked in order: from row, to row, from knot, to knot. The first one out
  // of its bounds is told with those bounds, and the dialog stays open (false).
  bool Validate(Prompt& prompt) const;
  CodedMapRange Range() const { return {fromRow, toRow, fromKnot, toKnot}; }
  // The carpet's name, its size in centimetres and its rows in 7 cm, and where to change them.
  const std::string& InformationText() const { return information_; }

  int fromRow = 1;
  int toRow = 1;
  int fromKnot = 1;
  int toKnot = 1;

 private:
  int width_ = 0;
  int height_ = 0;
  std::string information_;
};

}  // namespace nilgo
