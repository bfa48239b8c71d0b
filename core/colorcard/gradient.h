#pragma once
// The spectrum box's gradient: a start and an end colour with pegs (key colours) between them,
// blended by one of ten methods and divided into a number of steps, as carpet shades come in
// runs between a few key colours. The gradient widget draws and edits it; the click rules of
// the pane are functions over it here.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/imaging/ccolor.h"

namespace nilgo {

inline constexpr char kSpectrumBoxTitle[] = "جعبه طيف";
inline constexpr char kSelectedPegLabel[] = ":پل انتخابي";
inline constexpr char kRemovePegText[] = "حذف";
inline constexpr char kMethodLabel[] = ":الگوريتم";
inline constexpr char kStepsLabel[] = ":تقسيمات";
inline constexpr char kInitialStepsText[] = "15";
// The method list; position = method number.
inline constexpr std::array<const char*, 10> kGradientMethodTexts{
    "خطي", "ابتدا", "وسط", "انتها", "کسينوس", "رنگ 1", "رنگ 2", "رنگ 3", "رنگ 4", "رنگ 5"};

// How the colours between two neighbouring key colours are made (f runs 0..1 between them).
enum GradientMethod : int {
  kBlendLinear = 0,   // straight RGB blend
  kBlendStart = 1,    // f²: the first colour holds longer, the change gathers at the end
  kBlendMiddle = 2,   // both colours hold for a quarter; the change fills the middle half
  kBlendEnd = 3,      // 1 - (1 - f)²: the change comes early, the second colour holds
  kBlendCosine = 4,   // (1 - cos πf) / 2: soft at both ends
  kBlendHsv = 5,      // hue, saturation and value blended, hue the short way round
  kBlendRainbow = 6,  // the same, hue the long way round, through the other hues
  kBlendBands = 7,    // no blend: each half takes its nearer key colour, for hard bands
  kBlendLight = 8,    // straight blend of light (sRGB decoded), so middles do not darken
  kBlendDye = 9,      // reflectances multiplied as dyes mix, so middles deepen
};

struct CPeg {
  uint32_t color = 0;
  double position = 0;  // 0..1 along the strip
  int serial = 0;       // given once, never reused, so a peg is known after others go
};

class CGradient {
 public:
  static constexpr int kNoPeg = -1, kStartPeg = -2, kEndPeg = -3;
  static constexpr int kMethodCount = 10, kMinSteps = 1, kMaxSteps = 255;

  // White to green with one red peg in the middle, linear, 15 steps.
  CGradient();

  uint32_t StartColor() const { return start_; }
  uint32_t EndColor() const { return end_; }
  void SetStartColor(uint32_t color) { start_ = color; }
  void SetEndColor(uint32_t color) { end_ = color; }
  int Method() const { return method_; }
  void SetMethod(int method);  // limited to 0..9
  int Steps() const { return steps_; }
  void SetSteps(int steps);  // limited to 1..255

  // Pegs stay in the order they were added; positions are limited to 0..1.
  int AddPeg(uint32_t color, double position);
  int PegCount() const { return int(pegs_.size()); }
  const CPeg& Peg(int i) const { return pegs_[size_t(i)]; }
  void SetPeg(int i, uint32_t color, double position);
  bool RemovePeg(int i);

  // kNoPeg, kStartPeg, kEndPeg or a peg index.
  int Selected() const { return selected_; }
  void Select(int selection);
  // "Remove" applies to a peg, never to the two ends.
  bool CanRemoveSelected() const { return selected_ >= 0 && selected_ < PegCount(); }
  bool RemoveSelectedPeg();
  bool HasSelection() const { return selected_ != kNoPeg; }
  uint32_t SelectedColor() const;
  void SetSelectedColor(uint32_t color);

  // The step a position falls in, ⌊steps × position⌋, with position 1 in the last step.
  int StepOf(double position) const;
  // The colour shown at a position: the strip is cut into Steps() equal cells and cell c shows
  // the blend at c / (steps - 1), so the first cell is the start colour and the last the end
  // colour (one step shows the start colour).
  uint32_t ColorAt(double position) const;
  // The unstepped blend at t in 0..1 between the key colours sorted by position.
  uint32_t BlendAt(double t) const;

 private:
  uint32_t start_, end_;
  std::vector<CPeg> pegs_;
  int method_ = kBlendLinear;
  int steps_ = 15;
  int selected_ = kNoPeg;
  int nextSerial_ = 0;
};

// The steps box: the typed number truncated to an integer, limited to 1..255.
int StepsFromText(std::string_view text);

enum class SpectrumChange {
  None,
  ActiveColorTaken,
  StartColorSet,
  EndColorSet,
  PegColorSet,
  PegAdded,
  SelectedColorSet
};

struct SpectrumClick {
  SpectrumChange change = SpectrumChange::None;
  int peg = -1;              // the peg set or added
  uint32_t activeColor = 0;  // the active colour afterwards
};

// Left click on the strip at position p. With the picker or Alt the active colour becomes the
// colour shown there. Otherwise, with c = StepOf(p): the first cell sets the start colour, the
// last the end colour; in between, the first peg whose step is c takes the active colour, or a
// new peg with it is added at p.
SpectrumClick LeftClick(CGradient& gradient, double p, uint32_t activeColor, bool pickTool,
                        bool alt);
// Right click: the colour shown at p becomes the active colour.
uint32_t RightClick(const CGradient& gradient, double p);
// Click on the selected-peg colour box showing boxColor. With the picker the active colour
// becomes the box's; otherwise the selected peg or end takes the active colour (its position
// unchanged). The box then shows the returned active colour.
SpectrumClick ColorBoxClick(CGradient& gradient, uint32_t boxColor, uint32_t activeColor,
                            bool pickTool);

}  // namespace nilgo
