/*
 * Turns an indexed design into coded-map text, either in memory or in a file. The file writer
 * checks the background and then takes the whole text from ColorPriorityText, which gets the
 * colour bound from NotationColorCount and lets AppendCodedMapRows produce the rows. That function
 * groups a row's knots by colour before it writes them, and nothing here changes the design.
 */
#include "core/codedmap/coded_map_notation.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <span>
#include <vector>

#include "core/util/atomic_file.h"

namespace nilgo {

namespace {

// The three leading characters and the longest int, a sign and ten digits, take 14 of the 16
// bytes, so to_chars cannot run out of room. It writes no terminator, hence the append up to its
// end pointer.
void AppendMark(std::string& out, char mark, int number) {
  char buffer[16] = {'\r', '\n', mark};
  const auto end = std::to_chars(buffer + 3, buffer + sizeof buffer, number).ptr;
  out.append(buffer, end);
}

}  // namespace

int NotationColorCount(const CDemoDoc& doc) {
  const DesignImage* image = doc.Background();
  if (!image || !image->IsIndexed()) return 0;
  // Stays -1 when no colour has knots, so that highest + 1 gives 0 and the card's own size
  // decides. With 5 rows in the card and knots on index 7, the result is max(5, 8) = 8.
  int highest = -1;
  for (int i = kPaletteSize - 1; i >= 0; --i)
    if (image->colorCard[i].knotCount > 0) {
      highest = i;
      break;
    }
  return std::max(int(doc.ColorCardList().size()), highest + 1);
}

void AppendCodedMapRows(const DesignImage& image, int colorCount, int firstRow, int lastRow,
                        std::string& out) {
  const int width = image.GetWidth();
  colorCount = std::clamp(colorCount, 0, kPaletteSize);
  // Rows outside the image are cut off instead of refused, and a range that ends up reversed
  // appends nothing.
  firstRow = std::max(firstRow, 1);
  lastRow = std::min(lastRow, image.GetHeight());
  // One pass sorts a row's knots by colour (a counting sort keeps them left to right inside a
  // colour), so a row costs its width plus the card, however many colours it uses.
  std::array<int, kPaletteSize + 1> start{};
  std::vector<int> knots(size_t(std::max(width, 0)));
  for (int row = firstRow; row <= lastRow; ++row) {
    AppendMark(out, '*', row);
    const uint8_t* line = image.RawRow(row - 1);
    start.fill(0);
    // Counting one place to the right makes the running sum below leave start[c] at the first slot
    // of colour index c and start[c + 1] just past its last. For a row of indices 2, 0, 2 the sums
    // begin 0, 1, 1, 3 and knots becomes 2, 1, 3: knot 2 for index 0, then knots 1 and 3 for index
    // 2.
    for (int x = 0; x < width; ++x) ++start[size_t(line[x]) + 1];
    for (int c = 0; c < kPaletteSize; ++c) start[size_t(c) + 1] += start[size_t(c)];
    // The fill advances these positions, so it works on a copy; start must keep the group bounds
    // for the output loop.
    std::array<int, kPaletteSize> next{};
    std::copy(start.begin(), start.end() - 1, next.begin());
    for (int x = 0; x < width; ++x) knots[size_t(next[line[x]]++)] = x + 1;
    for (int c = 0; c < colorCount; ++c) {
      const int from = start[size_t(c)], to = start[size_t(c) + 1];
      if (from == to) continue;
      AppendMark(out, '/', c + 1);
      char buffer[16];
      for (int k = from; k < to; ++k) {
        buffer[0] = ' ';
        const auto end = std::to_chars(buffer + 1, buffer + sizeof buffer, knots[size_t(k)]).ptr;
        out.append(buffer, end);
      }
    }
  }
}

std::string ColorPriorityText(const CDemoDoc& doc) {
  std::string text;
  const DesignImage* image = doc.Background();
  if (!image || !image->IsIndexed()) return text;
  // Every knot takes a blank and at most the digits of the width; reserving that once spares
  // the copies of a growing text.
  const int width = image->GetWidth();
  const size_t perKnot = 1 + std::to_string(width).size();
  // The 16 characters per row allow for the row mark; colour marks can exceed the estimate, and
  // the string then simply grows.
  text.reserve(size_t(width) * size_t(image->GetHeight()) * perKnot + size_t(image->GetHeight()) * 16);
  AppendCodedMapRows(*image, NotationColorCount(doc), 1, image->GetHeight(), text);
  return text;
}

bool WriteColorPriorityFile(const CDemoDoc& doc, const std::string& path, std::string& error) {
  const DesignImage* image = doc.Background();
  if (!image || !image->IsValid() || !image->IsIndexed()) {
    error = "the design has no colour card";
    return false;
  }
  const std::string text = ColorPriorityText(doc);
  return WriteFileAtomically(
      path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error);
}

}  // namespace nilgo
