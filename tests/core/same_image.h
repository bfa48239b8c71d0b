/*
 * Checks run from sizes through knots and palettes to the colour card, and the first difference
 * ends the comparison, so a failure message names one group even when later ones differ too.
 */
#pragma once
// Whole-state comparison of two design images: every field that makes up the image's value.
#include <gtest/gtest.h>

#include "core/imaging/design_image.h"

namespace nilgo::testing {

inline ::testing::AssertionResult SameImage(const DesignImage& a, const DesignImage& b) {
  auto fail = [](const char* what) { return ::testing::AssertionFailure() << what << " differ"; };
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || a.GetBpp() != b.GetBpp())
    return fail("sizes or depths");
  // Sizes and depths are already equal here, so a 2 x 3 image against a 3 x 2 one is reported as a
  // size difference, not as knots.
  if (a.RawPixels() != b.RawPixels()) return fail("knots");
  if (a.RawPalette() != b.RawPalette()) return fail("palettes");
  if (a.GetNumColors() != b.GetNumColors() || a.GetImportantColors() != b.GetImportantColors())
    return fail("colour counts");
  if (a.GetXDPM() != b.GetXDPM() || a.GetYDPM() != b.GetYDPM()) return fail("densities");
  if (a.SelectionIsValid() != b.SelectionIsValid() || a.SelectionMask() != b.SelectionMask() ||
      !(a.SelectionGetBox() == b.SelectionGetBox()))
    return fail("selections");
  if (a.colorNames != b.colorNames) return fail("colour names");
  if (a.colorMaterials != b.colorMaterials) return fail("materials");
  // Goes through the whole card whatever GetNumColors says, so a leftover in an entry past the
  // colours in use also fails.
  for (int i = 0; i < kPaletteSize; ++i) {
    const CColor &p = a.colorCard[i], &q = b.colorCard[i];
    // Stored counts are compared, not recounted: equal knots with a stale knotCount on one side
    // still differ. No field has a tolerance.
    if (p.GetCOLORREF() != q.GetCOLORREF() || p.knotCount != q.knotCount ||
        p.topRowColumn != q.topRowColumn || p.H != q.H || p.S != q.S || p.L != q.L || p.C != q.C ||
        p.M != q.M || p.Y != q.Y || p.K != q.K)
      return ::testing::AssertionFailure() << "colour card entry " << i << " differs";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace nilgo::testing
