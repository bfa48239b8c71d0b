#pragma once
// The machine weaving box: a row divided into equal sections, one per weaver (or knotting
// head); on every pulse of the machine's controller all weavers move one knot to the right and
// the box publishes the colour each ties next. The controller and the box talk through the
// settings file "tmpdata.ini", section "MultiKnitter": the controller sets "pulse" to ask for a
// step, the box answers with one key per weaver, "N", "validate" = 1 and "pulse" = 0.
//
// The whole answer is one replace of the file (write beside it, then rename), so a controller
// that reads while the box writes sees either the last publication or the new one, never half.
// The replace does not wait for the disk: the file carries a conversation, not a record, and a
// flush per step would hold the box below its 10 ms pace.
#include <optional>
#include <string>
#include <vector>

#include "core/imaging/design_image.h"

namespace nilgo {

inline constexpr char kExchangeFileName[] = "tmpdata.ini";
inline constexpr char16_t kExchangeSection[] = u"MultiKnitter";
inline constexpr int kMachinePollMs = 10;

struct MachineBoxState {
  bool weaving = false;
  int weavers = 4;         // 1 .. 100
  int knotsPerWeaver = 20;  // 1 .. 1000
  int row = 1;             // 1 .. design height, 1 = the bottom row
  int knot = 1;            // 1 .. knotsPerWeaver: the knot each weaver tied last
};

// One line of the box's list: weaver (1-based), design knot (1-based) and its colour number.
struct WeaverKnot {
  int weaver = 0;
  int knot = 0;
  int color = 0;
};

inline constexpr char kMachineWeaversLabel[] = "تعداد بافنده";
inline constexpr char kMachineKnotsPerWeaverLabel[] = "تعداد گره هر بافنده";

// A field of the box with the range the field check holds it to.
struct FieldRange {
  const char* label = nullptr;
  int low = 0, high = 0;
};
// The first field out of its range (weavers, knots per weaver, row, knot), or nothing when
// weaving may start.
std::optional<FieldRange> InvalidMachineField(const MachineBoxState& state, int designHeight);

// Moves every weaver one knot on: past the last knot of a section to knot 1 of the next row,
// past the top row back to row 1.
void MachineStep(MachineBoxState& state, int designHeight);

// The colours of the current knot of every weaver in the current row. A knot beyond the row
// (sections wider than the design) publishes 0, never a colour read from outside the raster.
std::vector<WeaverKnot> MachinePublication(const MachineBoxState& state, const DesignImage& image);

// Writes the publication, "N", "validate" = 1 and (with resetPulse) "pulse" = 0 in one replace
// of the exchange file, keeping whatever else it holds. False when it could not be written.
bool PublishToExchange(const std::string& path, const std::vector<WeaverKnot>& lines,
                       bool resetPulse, std::string& error);

// The value of "pulse"; a missing or unreadable file or key reads as 0.
int ReadPulse(const std::string& path);

// One tick of the 10 ms poll: with a non-zero pulse, step, publish and return true (lines then
// holds the new list); otherwise nothing changes.
bool MachineTick(const std::string& exchangePath, MachineBoxState& state, const DesignImage& image,
                 std::vector<WeaverKnot>& lines);
// The "پالس" button: one step as if the controller had pulsed. The controller's own pulse, if
// one is waiting, stays in the file for the next tick.
void MachinePulse(const std::string& exchangePath, MachineBoxState& state,
                  const DesignImage& image, std::vector<WeaverKnot>& lines);

}  // namespace nilgo
