#pragma once
// Turning picture colours into knots of the colour card, and taking card colours from
// pictures. Only the eligible colours of a layer take part: the ticked enabled colours when
// any is ticked, otherwise every enabled colour.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/imaging/design_image.h"

namespace nilgo {

// The two values are the command ids of the menu items that choose them.
enum class ColorMetric : int { Lightness = 33152, Components = 33153 };

// Palette index of the eligible colour nearest to colour, or -1 when there is none. The first
// of equally near colours in list order wins; a distance of 0 ends the search.
int NearestCardColor(uint32_t color, const DesignImage& card, std::span<const int> eligible,
                     ColorMetric metric);

// A picture cell, inclusive, in picture pixels; top <= bottom are the cell's y bounds.
struct PixelCell {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// One knot's colour from a cell of a reference picture: index 0 when more than 80 % of the
// cell maps to it, else the most frequent other index (ties: earlier in the eligible list).
// -1 when there is no eligible colour.
int MajorityCardColor(const DesignImage& picture, const PixelCell& cell, const DesignImage& card,
                      std::span<const int> eligible, ColorMetric metric);

struct SampledColor {
  int knots = 0;       // knots that took part; 0 means nothing to change
  uint32_t color = 0;  // mean colour of the picture under them, D byte 0
};

// The colour a card entry would take from a picture laid over the whole design. Knots of the
// index take part (with interiorOnly, only those whose eight neighbours share it).
SampledColor SampleColorFromPicture(const DesignImage& design, int index,
                                    const DesignImage& picture, bool interiorOnly);

// Maps many colours exactly as NearestCardColor does, but fast. With the components metric the
// RGB cube is cut into cells of 4 × 4 × 4 colours, and each cell remembers which eligible
// colours can be the nearest to any colour inside it (bounded by the nearest and farthest point
// of the cell); with the lightness metric the candidates are kept per pair of lightness and
// saturation bytes, which fix the distance up to the hue term. Most pixels then cost a table look-up and
// the rest search a handful of colours. Candidates keep their eligible-list order, so ties
// resolve exactly as the slow rule does.
class CardColorMapper {
 public:
  CardColorMapper(const DesignImage& card, std::span<const int> eligible, ColorMetric metric);
  ~CardColorMapper();
  CardColorMapper(const CardColorMapper&) = delete;
  CardColorMapper& operator=(const CardColorMapper&) = delete;

  bool HasEligible() const { return !entries_.empty(); }
  // Palette index for a colour (its D byte is ignored), or -1 without eligible colours.
  int Map(uint32_t color);
  // Maps count pixels stored blue, green, red (3 bytes each) into palette indices.
  void MapBgrRow(const uint8_t* bgr, int count, uint8_t* out);
  // A whole 24-bit picture (or an 8-bit one, through its palette) into an index raster of the
  // same size, rows bottom-up. Returns false without eligible colours.
  bool MapPicture(const DesignImage& picture, std::vector<uint8_t>& indices);

 private:
  struct Entry {
    int index;
    int r, g, b;
    int h, s, l;
  };
  static constexpr int kCellBits = 2;  // 4 colours per side
  int MapRgb(int r, int g, int b);
  template <ColorMetric kMetric>
  int CellIndex(int r, int g, int b);
  template <ColorMetric kMetric>
  int SearchCell(uint32_t cell, int r, int g, int b) const;
  template <ColorMetric kMetric>
  void MapRow(const uint8_t* bgr, int count, uint8_t* out);
  void BuildCell(int cellIndex, int r0, int g0, int b0);
  void BuildLightnessCell(int l);

  ColorMetric metric_;
  std::vector<Entry> entries_;
  // Per cell: 0 = not computed yet; kSingle | palette index when one colour wins the whole
  // cell; else the position in candidates_ of the cell's run: its length, then positions in
  // entries_. Four bytes a cell keep the table small enough to stay in the processor's cache.
  static constexpr uint32_t kSingle = 0x80000000u;
  std::vector<uint32_t> cells_;
  std::vector<uint16_t> candidates_;
  std::vector<uint16_t> scratch_;
  std::vector<uint8_t> saturation_;
  std::vector<uint32_t> coarse_;  // the same for cells of twice the side
  void FillCell(int r0, int g0, int b0, int side, const uint16_t* from, int n);
  uint32_t Encode();
};

}  // namespace nilgo
