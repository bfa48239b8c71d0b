/*
 * Turns knot counts into yarn weight, length, skeins, dye lots and prices, and holds the logic of
 * the colour-properties dialog and the carpet settings page. Weights are added up as whole
 * micrograms and lengths as whole millimetres, so sums stay exact and rounding waits until a
 * figure is shown or split. The report takes its counts from the colour card times the number of
 * carpets, while the dialog counts the raster itself within the selection. Both dialog classes
 * copy what they show when constructed, and write back only in Apply and Store.
 */
#include "core/colorcard/yarn_stats.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "core/colorcard/typed_number.h"
#include "core/util/text.h"

namespace nilgo {
namespace {

constexpr int64_t kMicrogramsPerGram = 1000000;

// Rounding to whole micrograms removes floating-point noise before anything is rounded up:
// 3.0000000001 g counts as 3 g and not as 4.
int64_t ToMicrograms(double grams) { return std::llround(grams * double(kMicrogramsPerGram)); }

// Integer division rounded up, for a positive divisor and any sign of the dividend.
int64_t DivideUp(int64_t value, int64_t divisor) {
  // Division truncates toward zero, which is already upward for negative values, so only a
  // positive remainder adds one: 7 / 3 gives 3 and -7 / 3 gives -2.
  int64_t q = value / divisor;
  if (value % divisor > 0) ++q;
  return q;
}

bool IsYarnKind(int kind) { return kind >= 0 && kind < kYarnKindCount; }

}  // namespace

// Tex is grams per kilometre, which equals micrograms per millimetre, so tex times millimetres is
// micrograms and the division makes grams. 1000 tex at 30 mm per knot weighs 0.03 g.
double KnotWeight(const CarpetSettings& settings, int kind) {
  return double(settings.MaterialOf(kind)) * settings.KnotLengthOf(kind) / 1000000.0;
}

int64_t YarnMicrograms(const CarpetSettings& settings, int kind, int64_t knots) {
  // The 64-bit knot count stands first, so the whole product is calculated in 64 bits.
  return knots * settings.MaterialOf(kind) * settings.KnotLengthOf(kind);
}

int64_t YarnLengthMm(const CarpetSettings& settings, int kind, int64_t knots) {
  return knots * settings.KnotLengthOf(kind);
}

int64_t CountKnots(const DesignImage& image, int index) {
  if (!image.IsValid() || !image.IsIndexed() || index < 0 || index >= kPaletteSize) return 0;
  const bool selected = image.SelectionIsValid();
  // Without a selection the box covers the whole raster. Its top is the larger row number, so the
  // loop runs from bottom up to top.
  KnotBox box{0, image.GetHeight() - 1, image.GetWidth() - 1, 0};
  if (selected) box = image.SelectionGetBox();
  const uint8_t knot = uint8_t(index);
  int64_t n = 0;
  // Limiting the box to the raster keeps the row and mask accesses in range; a box wholly outside
  // counts 0.
  for (int y = std::max(box.bottom, 0); y <= std::min(box.top, image.GetHeight() - 1); ++y) {
    const uint8_t* row = image.RawRow(y);
    const uint8_t* mask =
        selected ? image.SelectionMask().data() + size_t(y) * image.GetWidth() : nullptr;
    for (int x = std::max(box.left, 0); x <= std::min(box.right, image.GetWidth() - 1); ++x)
      if (row[x] == knot && (!mask || mask[x])) ++n;
  }
  return n;
}

// Any started gram counts in full: 12.000001 g gives 13.
int64_t WholeGrams(double grams) { return DivideUp(ToMicrograms(grams), kMicrogramsPerGram); }

// U+202B opens a right-to-left run, so this text is for display and NumberFromText would read it
// as 0.
std::string WeightText(double grams) { return "\u202B " + std::to_string(WholeGrams(grams)); }

std::string PriceText(int64_t amount) {
  // The magnitude as unsigned, so the most negative amount has one too.
  uint64_t magnitude = amount < 0 ? uint64_t(0) - uint64_t(amount) : uint64_t(amount);
  std::string digits = std::to_string(magnitude);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A slash goes in wherever the digits still to come are a multiple of three: 1234567 becomes
    // 1/234/567.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += '/';
    out += digits[i];
  }
  return amount < 0 ? "-" + out : out;
}

// Takes out whole k1 lengths, then whole k2 lengths from the rest, then k3. A size of zero or less
// is skipped, and the last size in use is rounded up so that the skeins cover the length. 2350 mm
// with sizes 1000, 200 and 100 gives 2, 1 and 2; without the third size it gives 2 and 2.
SkeinUnits SplitIntoSkeins(int64_t lengthMm, int32_t k1, int32_t k2, int32_t k3) {
  SkeinUnits units;
  int64_t rest = lengthMm;
  if (k1 > 0) {
    units.u1 = rest / k1;
    rest %= k1;
    // Rounds up here only when no later size is left to take the remainder.
    if (rest > 0 && k2 <= 0 && k3 <= 0) ++units.u1;
  }
  if (k2 > 0) {
    units.u2 = rest / k2;
    rest %= k2;
    if (rest > 0 && k3 <= 0) ++units.u2;
  }
  if (k3 > 0) units.u3 = DivideUp(rest, k3);
  return units;
}

bool ValidMaxPlateSize(int32_t grams) { return grams > 0; }

int64_t DyeLots(double grams, int32_t maxPlateSize) {
  // Without a usable lot size everything is one lot, which also avoids dividing by zero.
  if (!ValidMaxPlateSize(maxPlateSize)) return 1;
  const int64_t micrograms = std::max<int64_t>(ToMicrograms(grams), 0);
  // 5000 g in lots of 2000 g gives 3. A weight of zero still gives one lot, and an exact multiple
  // counts one more: 4000 g also gives 3.
  return micrograms / (int64_t(maxPlateSize) * kMicrogramsPerGram) + 1;
}

YarnReport BuildYarnReport(const DesignImage& image, const std::vector<int>& rows,
                           const CarpetSettings& settings) {
  return BuildYarnReport(image, rows, settings, settings.CarpetCount);
}

YarnReport BuildYarnReport(const DesignImage& image, const std::vector<int>& rows,
                           const CarpetSettings& settings, int64_t carpets) {
  YarnReport report;
  // Σ price per kilogram × micrograms: wide enough for any card of a 2^31-knot raster.
  __int128 priceTimesMicrograms = 0;
  for (const int index : rows) {
    YarnRow row;
    row.index = index;
    row.kind = image.ColorMaterial(index);
    // Widened before multiplying, so many carpets cannot overflow a 32-bit count.
    row.knots = int64_t(image.colorCard[index & 0xFF].knotCount) * carpets;
    row.lengthMm = YarnLengthMm(settings, row.kind, row.knots);
    row.micrograms = YarnMicrograms(settings, row.kind, row.knots);
    row.grams = double(row.micrograms) / double(kMicrogramsPerGram);
    row.skeins = SplitIntoSkeins(row.lengthMm, settings.Kalaf1, settings.Kalaf2, settings.Kalaf3);
    row.lots = DyeLots(row.grams, settings.MaxPlateSize);
    // Skeins and lots are added after each colour has been rounded by itself, so these totals can
    // be larger than the summed length or weight would give.
    report.skeins.u1 += row.skeins.u1;
    report.skeins.u2 += row.skeins.u2;
    report.skeins.u3 += row.skeins.u3;
    report.lots += row.lots;
    // Divided only after the loop, so fractions add up: two colours costing 0.6 each make 1, where
    // truncating each would make 0.
    priceTimesMicrograms += __int128(settings.MatPriceOf(row.kind)) * row.micrograms;
    // A kind outside the known range is totalled under kind 0, while the row itself keeps the
    // number it had.
    YarnKindTotal& kind = report.kinds[size_t(IsYarnKind(row.kind) ? row.kind : 0)];
    ++kind.colors;
    kind.knots += row.knots;
    kind.lengthMm += row.lengthMm;
    kind.micrograms += row.micrograms;
    kind.skeins.u1 += row.skeins.u1;
    kind.skeins.u2 += row.skeins.u2;
    kind.skeins.u3 += row.skeins.u3;
    kind.lots += row.lots;
    report.rows.push_back(row);
  }
  // Needs the finished lot total, so it comes after the loop: dyeing is charged per lot and not
  // per colour.
  report.dyeingPrice = int64_t(settings.DyeingPricePerColor) * report.lots;
  // grams / 1000 = micrograms / 10^9; truncated toward zero once, at the end.
  report.yarnPrice = int64_t(priceTimesMicrograms / (__int128(kMicrogramsPerGram) * 1000));
  return report;
}

// --- colour-properties dialog ---------------------------------------------------------------

ColorPropertiesModel::ColorPropertiesModel(const CDemoDoc& doc, const CarpetSettings& settings)
    : settings_(settings) {
  // Filled before the image is tested, so the kind names are there even without a picture.
  for (int k = 0; k < kYarnKindCount; ++k) kindNames_.push_back(Utf16ToUtf8(settings.MatNameOf(k)));
  const DesignImage* image = doc.Image();
  if (!image) return;
  const LayerSlot& slot = doc.ActiveSlot();
  // Follows the card's current row order, so the list of codes below appears in that order too.
  for (const int index : doc.ColorCardList())
    if (slot.listSelected[index & 0xFF]) indices_.push_back(index);

  texts_.selectedCount = std::to_string(indices_.size());
  // One colour shows all its properties. Several colours, or none, show only sums and codes.
  if (indices_.size() == 1) {
    const int i = indices_[0];
    const int m = image->ColorMaterial(i);
    const CColor& c = image->colorCard[i & 0xFF];
    shownKnots_ = CountKnots(*image, i);
    // -1 stands for no valid kind.
    kind_ = IsYarnKind(m) ? m : -1;
    texts_.knots = std::to_string(shownKnots_);
    texts_.weight =
        WeightText(double(YarnMicrograms(settings_, m, shownKnots_)) / kMicrogramsPerGram);
    texts_.length = std::to_string(YarnLengthMm(settings_, m, shownKnots_));
    // Codes shown to the user start at 1, palette indices at 0.
    texts_.code = "\u202B" + std::to_string(i + 1);
    texts_.name = Utf16ToUtf8(image->ColorName(i));
    texts_.red = std::to_string(c.GetR());
    texts_.green = std::to_string(c.GetG());
    texts_.blue = std::to_string(c.GetB());
    // Bytes to degrees and percent, truncated.
    texts_.hue = std::to_string(c.H * 360 / 255);
    texts_.saturation = std::to_string(c.S * 100 / 255);
    texts_.lightness = std::to_string(c.L * 100 / 255);
    texts_.cyan = std::to_string(c.C * 100 / 256);
    texts_.magenta = std::to_string(c.M * 100 / 256);
    texts_.yellow = std::to_string(c.Y * 100 / 256);
    texts_.black = std::to_string(c.K * 100 / 256);
    return;
  }
  int64_t micrograms = 0, length = 0;
  for (size_t n = 0; n < indices_.size(); ++n) {
    const int i = indices_[n];
    const int m = image->ColorMaterial(i);
    const int64_t knots = CountKnots(*image, i);
    shownKnots_ += knots;
    // Each colour is weighed with its own kind, and the sum is rounded up once: three colours of
    // 0.4 g show 2 g, not 3.
    micrograms += YarnMicrograms(settings_, m, knots);
    length += YarnLengthMm(settings_, m, knots);
    if (n > 0) texts_.code += ',';
    texts_.code += std::to_string(i + 1);
  }
  texts_.knots = std::to_string(shownKnots_);
  texts_.weight = WeightText(double(micrograms) / kMicrogramsPerGram);
  texts_.length = std::to_string(length);
  // Ink shares have no sum over several colours, so these boxes read 0.
  texts_.cyan = texts_.magenta = texts_.yellow = texts_.black = "0";
}

// Previews a kind without touching the document. With several colours selected, the sum over their
// own kinds gives way to the figure for all their knots in this one kind.
void ColorPropertiesModel::ChooseKind(int kind) {
  if (!IsYarnKind(kind)) return;
  kind_ = kind;
  texts_.weight =
      WeightText(double(YarnMicrograms(settings_, kind, shownKnots_)) / kMicrogramsPerGram);
  texts_.length = std::to_string(YarnLengthMm(settings_, kind, shownKnots_));
}

// Writes the dialog's choices to the colours picked at construction and returns whether anything
// changed. With several colours the name is ignored and only the kind is written; a kind outside
// the range leaves the kinds alone.
bool ColorPropertiesModel::Apply(CDemoDoc& doc, const std::string& name, int kind) const {
  DesignImage* image = doc.Image();
  bool changed = false;
  if (image && !indices_.empty()) {
    const bool chosen = IsYarnKind(kind);
    if (indices_.size() == 1) {
      const int i = indices_[0];
      // Compared as it would be stored, so an over-long name left as it was is no change.
      const auto probe = std::make_unique<DesignImage>();
      probe->SetColorName(0, Utf8ToUtf16(name));
      const std::u16string stored = probe->ColorName(0);
      const bool kindChanged = chosen && kind != image->ColorMaterial(i);
      const bool nameChanged = stored != image->ColorName(i);
      if (kindChanged || nameChanged) {
        // Opened only when a change is certain and before the first write, so confirming an
        // untouched dialog creates no undo step.
        UndoStep step(doc);
        if (kindChanged) image->SetColorMaterial(i, kind);
        if (nameChanged) image->SetColorName(i, stored);
        changed = true;
      }
    } else if (chosen && std::any_of(indices_.begin(), indices_.end(),
                                     [&](int i) { return image->ColorMaterial(i) != kind; })) {
      UndoStep step(doc);
      for (const int i : indices_) image->SetColorMaterial(i, kind);
      changed = true;
    }
  }
  // Runs even when nothing changed, the same as closing the dialog.
  CloseColorProperties(doc);
  return changed;
}

void CloseColorProperties(CDemoDoc& doc) {
  // The row list is refreshed first, so the views redraw from the new one.
  doc.RefreshColorCardList();
  doc.UpdateAllViews(kHintAll);
}

// --- settings page of the carpet ----------------------------------------------------------

CarpetSettingsPage::CarpetSettingsPage(const CarpetSettings& settings)
    : knotsPerSection(std::to_string(settings.PointPerMoqat)),
      dyeingPrice(std::to_string(settings.DyeingPricePerColor)),
      maxPlateSize(std::to_string(settings.MaxPlateSize)) {
  for (int k = 0; k < kYarnKindCount; ++k) {
    kinds[k].name = Utf16ToUtf8(settings.MatNameOf(k));
    kinds[k].tex = std::to_string(settings.MaterialOf(k));
    kinds[k].knotLength = std::to_string(settings.KnotLengthOf(k));
    kinds[k].price = std::to_string(settings.MatPriceOf(k));
  }
}

std::string CarpetSettingsPage::KnotWeightText(int kind) const {
  if (!IsYarnKind(kind)) return {};
  const YarnKindBoxes& boxes = kinds[kind];
  // Calculated from the boxes as typed, before anything is stored, by the same formula as
  // KnotWeight: 1000 and 30 show 0.0300. Converting before multiplying keeps large entries from
  // overflowing.
  const double weight =
      double(NumberFromText(boxes.tex)) * double(NumberFromText(boxes.knotLength)) / 1000000.0;
  return FixedFourDecimals(weight);
}

bool CarpetSettingsPage::Store(CarpetSettings& settings, Prompt& prompt) const {
  const int32_t lot = NumberFromText(maxPlateSize);
  // Checked before the first assignment, so a refusal leaves the settings entirely unchanged.
  if (!ValidMaxPlateSize(lot)) {
    prompt.Message(kMaxPlateSizeRefusal);
    return false;
  }
  settings.PointPerMoqat = NumberFromText(knotsPerSection);
  settings.DyeingPricePerColor = NumberFromText(dyeingPrice);
  settings.MaxPlateSize = lot;
  using S = CarpetSettings;
  // Tables of member pointers let one loop reach the separately named fields. In each table the
  // position is the kind number, so an entry out of order would store a box under another kind.
  constexpr int32_t S::*kTex[kYarnKindCount] = {&S::Material, &S::Material1, &S::Material2,
                                                &S::Material3, &S::Material4};
  constexpr int32_t S::*kLength[kYarnKindCount] = {&S::KnotLength, &S::KnotLength1, &S::KnotLength2,
                                                   &S::KnotLength3, &S::KnotLength4};
  constexpr int32_t S::*kPrice[kYarnKindCount] = {&S::MatPrice, &S::MatPrice1, &S::MatPrice2,
                                                  &S::MatPrice3, &S::MatPrice4};
  constexpr std::u16string S::*kName[kYarnKindCount] = {&S::MatName, &S::MatName1, &S::MatName2,
                                                        &S::MatName3, &S::MatName4};
  for (int k = 0; k < kYarnKindCount; ++k) {
    settings.*kName[k] = Utf8ToUtf16(kinds[k].name);
    // A box without a leading number stores 0; only the lot size is refused.
    settings.*kTex[k] = NumberFromText(kinds[k].tex);
    settings.*kLength[k] = NumberFromText(kinds[k].knotLength);
    settings.*kPrice[k] = NumberFromText(kinds[k].price);
  }
  return true;
}

}  // namespace nilgo
