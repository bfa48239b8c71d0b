/*
 * Reduces a 24-bit image to palette indices in up to two attempts. The first numbers each distinct
 * colour as it meets it and gives up once the limit is passed. Only then are the colours binned
 * into a histogram, whose occupied cells are split into boxes that each become one palette entry.
 * Both attempts write into a result already created at the right size, and a failed first one has
 * touched neither its palette nor its knots.
 */
#include "core/imaging/palette_quantizer.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace nilgo {

namespace {

// Colours are binned at 5 bits per channel for the median cut: 32768 cells are few enough to
// sort quickly and fine enough that no visible shade is lost in the binning.
constexpr int kCellBits = 5;
constexpr int kCells = 1 << (3 * kCellBits);

// Packs the top five bits of red, green and blue from the highest bits down, so channel 0 of
// CellChannel is red although the bytes start with blue. Blue 255, green 128, red 8 give 1 << 10 |
// 16 << 5 | 31 = 1567.
int CellOf(const uint8_t* bgr) {
  return (bgr[2] >> 3) << 10 | (bgr[1] >> 3) << 5 | (bgr[0] >> 3);
}
int CellChannel(int cell, int channel) { return (cell >> (10 - 5 * channel)) & 31; }

// The sums keep the full 8-bit values, so a palette entry averages real colours and not cell
// centres. They need 64 bits: some 16.8 million knots at 255 would overflow 32.
struct Cell {
  uint32_t count = 0;
  uint64_t sum[3] = {0, 0, 0};  // red, green, blue
};

struct Box {
  size_t begin, end;  // range of the occupied-cell list
  int extent = 0;
  int channel = 0;
};

// A tie keeps the earlier channel, red first. A box of one cell gets extent 0, which marks it as
// unsplittable.
void Measure(Box& box, const std::vector<int>& cells) {
  box.extent = -1;
  for (int c = 0; c < 3; ++c) {
    int lo = 31, hi = 0;
    for (size_t i = box.begin; i < box.end; ++i) {
      lo = std::min(lo, CellChannel(cells[i], c));
      hi = std::max(hi, CellChannel(cells[i], c));
    }
    if (hi - lo > box.extent) box.extent = hi - lo, box.channel = c;
  }
}

bool CopyExact(const DesignImage& source, int maxColors, DesignImage& result) {
  std::unordered_map<uint32_t, int> indexOf;
  for (int y = 0; y < source.GetHeight(); ++y) {
    const uint8_t* row = source.RawRow(y);
    for (int x = 0; x < source.GetWidth(); ++x) {
      const uint32_t key = uint32_t(row[3 * x]) | uint32_t(row[3 * x + 1]) << 8 |
                           uint32_t(row[3 * x + 2]) << 16;
      // The index is the map's size before the insertion, so colours are numbered 0, 1, 2 in the
      // order they are met.
      if (indexOf.emplace(key, int(indexOf.size())).second && int(indexOf.size()) > maxColors)
        return false;
    }
  }
  result.SetNumColors(int(indexOf.size()));
  for (const auto& [key, index] : indexOf) {
    result.SetPaletteColor(index, RgbQuad{uint8_t(key), uint8_t(key >> 8), uint8_t(key >> 16), 0});
  }
  for (int y = 0; y < source.GetHeight(); ++y) {
    const uint8_t* row = source.RawRow(y);
    uint8_t* out = result.RawRow(y);
    for (int x = 0; x < source.GetWidth(); ++x) {
      out[x] = uint8_t(indexOf[uint32_t(row[3 * x]) | uint32_t(row[3 * x + 1]) << 8 |
                               uint32_t(row[3 * x + 2]) << 16]);
    }
  }
  return true;
}

void MedianCut(const DesignImage& source, int maxColors, DesignImage& result) {
  std::vector<Cell> histogram(kCells);
  for (int y = 0; y < source.GetHeight(); ++y) {
    const uint8_t* row = source.RawRow(y);
    for (int x = 0; x < source.GetWidth(); ++x) {
      Cell& cell = histogram[CellOf(row + 3 * x)];
      ++cell.count;
      cell.sum[0] += row[3 * x + 2];
      cell.sum[1] += row[3 * x + 1];
      cell.sum[2] += row[3 * x];
    }
  }
  std::vector<int> cells;
  for (int i = 0; i < kCells; ++i)
    if (histogram[i].count > 0) cells.push_back(i);

  // Split the box with the widest channel range at its pixel-weighted median, until there are
  // enough boxes or no box can be split.
  std::vector<Box> boxes{Box{0, cells.size()}};
  Measure(boxes[0], cells);
  while (int(boxes.size()) < maxColors) {
    auto widest = std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) {
      return a.extent < b.extent;
    });
    if (widest->extent <= 0) break;
    Box box = *widest;
    std::sort(cells.begin() + box.begin, cells.begin() + box.end, [&](int a, int b) {
      return CellChannel(a, box.channel) < CellChannel(b, box.channel);
    });
    uint64_t total = 0, running = 0;
    for (size_t i = box.begin; i < box.end; ++i) total += histogram[cells[i]].count;
    // Both halves keep at least one cell: split starts past the first, and the loop stops short of
    // the last. With counts 1, 1, 6 the running sum ends at 2, below half of 8, and the split
    // still leaves the 6 alone in the high half.
    size_t split = box.begin + 1;
    for (size_t i = box.begin; i + 1 < box.end; ++i) {
      running += histogram[cells[i]].count;
      split = i + 1;
      if (running * 2 >= total) break;
    }
    Box low{box.begin, split}, high{split, box.end};
    Measure(low, cells);
    Measure(high, cells);
    *widest = low;
    // Must follow the write through widest, since growing the vector may invalidate that iterator.
    boxes.push_back(high);
  }

  std::vector<uint8_t> indexOfCell(kCells, 0);
  result.SetNumColors(int(boxes.size()));
  for (size_t b = 0; b < boxes.size(); ++b) {
    uint64_t count = 0, sum[3] = {0, 0, 0};
    for (size_t i = boxes[b].begin; i < boxes[b].end; ++i) {
      const Cell& cell = histogram[cells[i]];
      count += cell.count;
      for (int c = 0; c < 3; ++c) sum[c] += cell.sum[c];
      indexOfCell[cells[i]] = uint8_t(b);
    }
    // count cannot be zero, as every box holds at least one occupied cell.
    result.SetPaletteColor(int(b), RgbQuad{uint8_t(sum[2] / count), uint8_t(sum[1] / count),
                                           uint8_t(sum[0] / count), 0});
  }
  for (int y = 0; y < source.GetHeight(); ++y) {
    const uint8_t* row = source.RawRow(y);
    uint8_t* out = result.RawRow(y);
    for (int x = 0; x < source.GetWidth(); ++x) out[x] = indexOfCell[CellOf(row + 3 * x)];
  }
}

}  // namespace

bool QuantizeTo8Bit(const DesignImage& source, int maxColors, DesignImage& result) {
  if (source.GetBpp() == 8) {
    result.Copy(source);
    return true;
  }
  if (source.GetBpp() != 24) return false;
  maxColors = std::clamp(maxColors, 1, kPaletteSize);
  if (!result.Create(source.GetWidth(), source.GetHeight(), 8)) return false;
  result.SetXDPM(source.GetXDPM());
  result.SetYDPM(source.GetYDPM());
  if (!CopyExact(source, maxColors, result)) MedianCut(source, maxColors, result);
  return true;
}

}  // namespace nilgo
