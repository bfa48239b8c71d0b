/*
 * Drives the box's exchange with the controller: it checks the typed fields, steps the state knot
 * by knot, turns it into one line per weaver and writes the lines to the exchange file.
 * MachineTick and MachinePulse run the same chain of step, publication and write; the tick first
 * needs a non-zero pulse and clears it with its answer. The caller owns the state, and MachineStep
 * changes its row and knot in place.
 */
#include "core/weaving/machine_box.h"

#include <algorithm>

#include "core/model/carpet_words.h"
#include "core/settings/private_profile.h"
#include "core/util/atomic_file.h"
#include "core/util/text.h"

namespace nilgo {

namespace {

std::u16string Decimal(int value) { return Utf8ToUtf16(std::to_string(value)); }

}  // namespace

// The table's order is the order of the checks, so knotsPerWeaver has passed its own check before
// it serves as the upper bound of knot.
std::optional<FieldRange> InvalidMachineField(const MachineBoxState& state, int designHeight) {
  const struct {
    int value;
    FieldRange range;
  } fields[] = {
      {state.weavers, {kMachineWeaversLabel, 1, 100}},
      {state.knotsPerWeaver, {kMachineKnotsPerWeaverLabel, 1, 1000}},
      {state.row, {kRowWord, 1, designHeight}},
      {state.knot, {kKnotWord, 1, state.knotsPerWeaver}},
  };
  for (const auto& field : fields)
    if (field.value < field.range.low || field.value > field.range.high) return field.range;
  return std::nullopt;
}

void MachineStep(MachineBoxState& state, int designHeight) {
  if (++state.knot > state.knotsPerWeaver) {
    state.knot = 1;
    if (++state.row > designHeight) state.row = 1;
  }
}

std::vector<WeaverKnot> MachinePublication(const MachineBoxState& state, const DesignImage& image) {
  std::vector<WeaverKnot> lines;
  lines.reserve(size_t(std::max(state.weavers, 0)));
  const int y = state.row - 1;
  for (int w = 0; w < state.weavers; ++w) {
    // With 20 knots per weaver and knot 5, the third weaver (w = 2) is at 2 * 20 + 5 = 45, raster
    // column 44.
    const int x = w * state.knotsPerWeaver + state.knot;  // 1-based design knot
    const bool inside = image.Contains(x - 1, y);
    // Palette index 0 is published as colour 1, which leaves 0 to mean no knot.
    lines.push_back({w + 1, x, inside ? int(image.GetPixelIndex(x - 1, y)) + 1 : 0});
  }
  return lines;
}

bool PublishToExchange(const std::string& path, const std::vector<WeaverKnot>& lines,
                       bool resetPulse, std::string& error) {
  ProfileText file;
  if (!file.Load(path, error)) return false;
  // The keys count from 0 while the list counts from 1: weaver 1 is written under "0".
  for (const WeaverKnot& line : lines)
    file.WriteString(kExchangeSection, Decimal(line.weaver - 1), Decimal(line.color));
  file.WriteInt(kExchangeSection, u"N", int(lines.size()));
  file.WriteInt(kExchangeSection, u"validate", 1);
  if (resetPulse) file.WriteInt(kExchangeSection, u"pulse", 0);
  const std::vector<uint8_t> bytes = file.Bytes();
  return ReplaceFileVisibly(path, bytes, error);
}

int ReadPulse(const std::string& path) {
  return CPrivateProfile(path).GetInt(kExchangeSection, u"pulse", 0);
}

bool MachineTick(const std::string& exchangePath, MachineBoxState& state, const DesignImage& image,
                 std::vector<WeaverKnot>& lines) {
  if (ReadPulse(exchangePath) == 0) return false;
  MachineStep(state, image.GetHeight());
  lines = MachinePublication(state, image);
  std::string error;  // a failed write is not reported; the controller sees no answer
  PublishToExchange(exchangePath, lines, true, error);
  return true;
}

void MachinePulse(const std::string& exchangePath, MachineBoxState& state,
                  const DesignImage& image, std::vector<WeaverKnot>& lines) {
  MachineStep(state, image.GetHeight());
  lines = MachinePublication(state, image);
  std::string error;
  PublishToExchange(exchangePath, lines, false, error);
}

}  // namespace nilgo
