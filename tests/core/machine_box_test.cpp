// The machine weaving box: its steps and publications, and the handshake with a controller
// that runs as a process of its own and talks to the box only through the exchange file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "core/model/carpet_words.h"
#include "core/settings/private_profile.h"
#include "core/util/text.h"
#include "core/weaving/machine_box.h"
#include "temp_dir.h"

namespace nilgo {
namespace {

using testing::TempDir;

// Knot x (0-based) of row y holds index (x + 3y) mod 97: neighbouring knots and rows differ.
DesignImage Ramp(int width, int height) {
  DesignImage image;
  image.Create(width, height, 8);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.RawRow(y)[x] = uint8_t((x + 3 * y) % 97);
  return image;
}
// A published colour is the palette index plus one, which leaves 0 for knots beyond the row. Both
// arguments count from 1: knot 22 of row 1 gives 22, and knot 1 of row 2 gives 4.
int ColourAt(int knot1, int row1) { return (knot1 - 1 + 3 * (row1 - 1)) % 97 + 1; }

int Key(const std::string& path, const std::u16string& key) {
  return CPrivateProfile(path).GetInt(kExchangeSection, key, -1);
}

// The step comes before the publication, so the first pulse publishes the second knot of each
// weaver's field: 2, 22, 42 and 62 with 20 knots each.
TEST(MachineBox, FirstPulsePublishesTheKnotAfterTheField) {
  TempDir dir;
  const std::string path = dir.File(kExchangeFileName);
  const DesignImage image = Ramp(80, 3);
  MachineBoxState state;  // 4 weavers, 20 knots each, row 1, knot 1
  ASSERT_TRUE(CPrivateProfile(path).WriteInt(kExchangeSection, u"pulse", 1));
  std::vector<WeaverKnot> lines;
  ASSERT_TRUE(MachineTick(path, state, image, lines));
  EXPECT_EQ(state.knot, 2);
  ASSERT_EQ(lines.size(), 4u);
  const int knots[] = {2, 22, 42, 62};
  for (int w = 0; w < 4; ++w) {
    EXPECT_EQ(lines[w].weaver, w + 1);
    EXPECT_EQ(lines[w].knot, knots[w]);
    EXPECT_EQ(lines[w].color, ColourAt(knots[w], 1));
    // The keys count weavers from 0, while the weaver field of a line counts from 1.
    EXPECT_EQ(Key(path, std::u16string(1, char16_t(u'0' + w))), ColourAt(knots[w], 1));
  }
  EXPECT_EQ(Key(path, u"N"), 4);
  EXPECT_EQ(Key(path, u"validate"), 1);
  EXPECT_EQ(Key(path, u"pulse"), 0);
  // No pulse, no step.
  EXPECT_FALSE(MachineTick(path, state, image, lines));
  EXPECT_EQ(state.knot, 2);
}

// Each case takes one step in a design of three rows. Knot 20, the last of a field, is followed by
// knot 1 of the next row, and row 3 by row 1.
TEST(MachineBox, WrapsToTheNextRowAndBackToRowOne) {
  struct Case {
    int row, knot, rowAfter, knotAfter;
  } cases[] = {{1, 19, 1, 20}, {1, 20, 2, 1}, {3, 20, 1, 1}, {2, 5, 2, 6}};
  for (const Case& c : cases) {
    MachineBoxState state;
    state.row = c.row;
    state.knot = c.knot;
    MachineStep(state, 3);
    EXPECT_EQ(state.row, c.rowAfter) << c.row << "/" << c.knot;
    EXPECT_EQ(state.knot, c.knotAfter) << c.row << "/" << c.knot;
  }
}

TEST(MachineBox, OneWeaverAcrossTheWidthWalksKnotByKnot) {
  const DesignImage image = Ramp(3, 2);
  MachineBoxState state;
  state.weavers = 1;
  state.knotsPerWeaver = 3;
  std::vector<std::pair<int, int>> walked;
  // Two rows of three knots make six positions, so the sixth step is back at knot 1 of row 1 and
  // the seventh repeats the first.
  for (int i = 0; i < 7; ++i) {
    MachineStep(state, 2);
    const auto lines = MachinePublication(state, image);
    walked.emplace_back(state.row, lines[0].knot);
  }
  EXPECT_EQ(walked, (std::vector<std::pair<int, int>>{{1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}, {1, 1}, {1, 2}}));
}

// Three fields of 4 knots need 12, but the row has 6. At knot 2 the weavers stand on 2, 6 and 10,
// and the third keeps its line but gets colour 0.
TEST(MachineBox, KnotsBeyondTheRowPublishZero) {
  const DesignImage image = Ramp(6, 1);
  MachineBoxState state;
  state.weavers = 3;
  state.knotsPerWeaver = 4;
  state.knot = 2;
  const auto lines = MachinePublication(state, image);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].color, ColourAt(2, 1));
  EXPECT_EQ(lines[1].color, ColourAt(6, 1));
  EXPECT_EQ(lines[2].knot, 10);
  EXPECT_EQ(lines[2].color, 0);
}

// The value of pulse is not a number of steps: 5 gives one step and is reset to 0, so the second
// tick finds nothing to do. The section Other has to survive the box's writing.
TEST(MachineBox, APulseOfFiveIsOneStep) {
  TempDir dir;
  const std::string path = dir.File(kExchangeFileName);
  CPrivateProfile(path).WriteInt(kExchangeSection, u"pulse", 5);
  CPrivateProfile(path).WriteString(u"Other", u"keep", u"me");
  MachineBoxState state;
  std::vector<WeaverKnot> lines;
  const DesignImage image = Ramp(80, 2);
  EXPECT_TRUE(MachineTick(path, state, image, lines));
  EXPECT_FALSE(MachineTick(path, state, image, lines));
  EXPECT_EQ(state.knot, 2);
  EXPECT_EQ(Key(path, u"pulse"), 0);
  EXPECT_EQ(CPrivateProfile(path).GetString(u"Other", u"keep", u""), u"me");
}

// The button steps and publishes without touching pulse, so the waiting 1 still gets its own step:
// knot 2 from the button, knot 3 from the tick.
TEST(MachineBox, PulseButtonLeavesTheControllersPulseWaiting) {
  TempDir dir;
  const std::string path = dir.File(kExchangeFileName);
  CPrivateProfile(path).WriteInt(kExchangeSection, u"pulse", 1);
  MachineBoxState state;
  std::vector<WeaverKnot> lines;
  const DesignImage image = Ramp(80, 2);
  MachinePulse(path, state, image, lines);
  EXPECT_EQ(state.knot, 2);
  EXPECT_EQ(Key(path, u"validate"), 1);
  EXPECT_EQ(Key(path, u"pulse"), 1);
  EXPECT_TRUE(MachineTick(path, state, image, lines));
  EXPECT_EQ(state.knot, 3);
}

// The numbers after the flag are weavers, knots per weaver, row and knot. The row is limited by
// the design's height, here 5, and the knot by the knots per weaver, so 21 fails in a field of 20.
// The last case has large values in range and passes.
TEST(MachineBox, FieldsOutOfRangeAreNamed) {
  struct Case {
    MachineBoxState state;
    const char* label;
  } cases[] = {
      {{false, 4, 20, 1, 1}, nullptr},     {{false, 0, 20, 1, 1}, kMachineWeaversLabel},
      {{false, 101, 20, 1, 1}, kMachineWeaversLabel}, {{false, 4, 1001, 1, 1}, kMachineKnotsPerWeaverLabel},
      {{false, 4, 20, 6, 1}, kRowWord},   {{false, 4, 20, 0, 1}, kRowWord},
      {{false, 4, 20, 5, 21}, kKnotWord}, {{false, 100, 1000, 5, 1000}, nullptr},
  };
  for (const Case& c : cases) {
    const auto invalid = InvalidMachineField(c.state, 5);
    EXPECT_EQ(invalid ? invalid->label : nullptr, c.label);
  }
  EXPECT_EQ(InvalidMachineField({false, 4, 20, 6, 1}, 5)->high, 5);
}

// The controller: asks for a step by setting pulse (and validate to 0), waits until the box has
// reset pulse, then reads the whole publication and checks it against the knots it expects.
// Exit status 0 when all 1000 answers were whole and right.
int RunController(const std::string& path, int pulses, int weavers, int perWeaver, int height) {
  // The controller keeps its own count of row and knot, so a lost or doubled step of the box shows
  // as wrong colours.
  int row = 1, knot = 1;
  for (int n = 1; n <= pulses; ++n) {
    ProfileText file;
    std::string error;
    if (!file.Load(path, error)) return 10;
    // Runs through the values 1 to 7, so a request is never 0, and each of them must give one
    // step.
    file.WriteInt(kExchangeSection, u"pulse", 1 + n % 7);
    // Clears the old 1, so that the check for 1 further down needs a fresh publication.
    file.WriteInt(kExchangeSection, u"validate", 0);
    if (!file.Save(path, error)) return 11;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    ProfileText answer;
    for (;;) {
      std::vector<uint8_t> bytes;
      std::ifstream in(path, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), {});
      answer.LoadBytes(bytes);
      // The default ? keeps a file that lacks the key from passing as answered. The checks below
      // use this same snapshot, so the reset of pulse must not become visible before the new
      // colours do.
      if (answer.GetString(kExchangeSection, u"pulse", u"?") == u"0") break;
      if (std::chrono::steady_clock::now() > deadline) return 12;  // the box stopped answering
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (++knot > perWeaver) {
      knot = 1;
      if (++row > height) row = 1;
    }
    if (answer.GetString(kExchangeSection, u"validate", u"") != u"1") return 13;
    if (answer.GetString(kExchangeSection, u"N", u"") != Utf8ToUtf16(std::to_string(weavers))) return 14;
    for (int w = 0; w < weavers; ++w) {
      const std::u16string got = answer.GetString(kExchangeSection, Utf8ToUtf16(std::to_string(w)), u"");
      if (got != Utf8ToUtf16(std::to_string(ColourAt(w * perWeaver + knot, row)))) return 20 + w;
    }
  }
  return 0;
}

TEST(MachineBox, AControllerProcessGetsEveryOneOfAThousandPulsesOnce) {
  TempDir dir;
  const std::string path = dir.File(kExchangeFileName);
  constexpr int kPulses = 1000, kWeavers = 4, kPerWeaver = 7, kHeight = 9;
  const DesignImage image = Ramp(kWeavers * kPerWeaver, kHeight);
  const pid_t controller = fork();
  ASSERT_GE(controller, 0);
  // _exit ends the child without running the exit handlers or flushing the output buffers it
  // inherited from the test program.
  if (controller == 0) _exit(RunController(path, kPulses, kWeavers, kPerWeaver, kHeight));

  MachineBoxState state;
  state.weavers = kWeavers;
  state.knotsPerWeaver = kPerWeaver;
  int steps = 0, status = 0;
  std::vector<WeaverKnot> lines;
  for (;;) {
    if (MachineTick(path, state, image, lines)) ++steps;
    // WNOHANG returns at once while the controller is running. A blocking wait would stop the
    // ticks that the controller is waiting for.
    if (waitpid(controller, &status, WNOHANG) == controller) break;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(steps, kPulses);
  // 1000 steps from knot 1 of row 1 with 7 knots a row and 9 rows: 1001 knots in all.
  EXPECT_EQ(state.row, (1000 / kPerWeaver) % kHeight + 1);
  // 1000 steps are 142 whole rows and 6 knots, and 142 mod 9 is 7, so the box ends on knot 7 of
  // row 8.
  EXPECT_EQ(state.knot, 1000 % kPerWeaver + 1);
}

}  // namespace
}  // namespace nilgo
