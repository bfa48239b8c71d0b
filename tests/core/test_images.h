#pragma once
// Small design images for the tests, built knot by knot from literal grids.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/imaging/design_image.h"
#include "core/model/demo_doc.h"

namespace nilgo::testing {

// rows are given top row first, as a weaver reads a drawn map; each character is a palette
// index '0'..'9'. The palette gets the given colours in order.
inline DesignImage MakeDesign(std::initializer_list<const char*> rowsTopFirst,
                              std::initializer_list<uint32_t> colors) {
  std::vector<std::string> rows(rowsTopFirst.begin(), rowsTopFirst.end());
  DesignImage image;
  image.Create(int(rows[0].size()), int(rows.size()), 8);
  int i = 0;
  for (uint32_t c : colors) image.SetPaletteColorValue(i++, c);
  const int h = int(rows.size());
  for (int r = 0; r < h; ++r)
    for (int x = 0; x < int(rows[r].size()); ++x)
      image.RawRow(h - 1 - r)[x] = uint8_t(rows[r][x] - '0');
  image.RebuildColorCard();
  return image;
}

// The knots as rows top first, for comparing with literal grids.
inline std::vector<std::string> Knots(const DesignImage& image) {
  std::vector<std::string> rows;
  for (int y = image.GetHeight() - 1; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < image.GetWidth(); ++x) row.push_back(char('0' + image.GetPixelIndex(x, y)));
    rows.push_back(row);
  }
  return rows;
}

inline std::vector<std::string> Rows(std::initializer_list<const char*> rows) {
  return std::vector<std::string>(rows.begin(), rows.end());
}

// A document holding the design as its background layer, its colour card built.
inline std::unique_ptr<CDemoDoc> DocWith(DesignImage design) {
  auto doc = std::make_unique<CDemoDoc>();
  doc->SetBackground(std::make_unique<DesignImage>(std::move(design)));
  return doc;
}

// The card's knot counts against a count of the raster (or the selection): exact or not.
inline ::testing::AssertionResult KnotCountsExact(const DesignImage& d) {
  const auto counted = d.CountKnotsSlow();
  for (int i = 0; i < kPaletteSize; ++i)
    if (d.colorCard[i].knotCount != counted[i])
      return ::testing::AssertionFailure() << "colour " << i << ": card " << d.colorCard[i].knotCount
                                           << ", raster " << counted[i];
  return ::testing::AssertionSuccess();
}

// A true-colour picture of one colour.
inline DesignImage TrueColor(int w, int h, uint32_t color) {
  DesignImage p;
  p.Create(w, h, 24);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.SetPixelColor(x, y, color);
  return p;
}

// Four colours in diagonal stripes, every colour in every row: what copy, paste and the
// clipboard's forms are tried on.
inline constexpr uint32_t kStripeRed = MakeColor(255, 0, 0), kStripeWhite = MakeColor(255, 255, 255),
                          kStripeBlue = MakeColor(0, 0, 255), kStripeGreen = MakeColor(0, 200, 0);
inline DesignImage FourColours() {
  return MakeDesign({"012301", "123012", "230123", "301230"},
                    {kStripeRed, kStripeWhite, kStripeBlue, kStripeGreen});
}

}  // namespace nilgo::testing
