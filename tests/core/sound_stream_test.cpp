// The reading's one stream of sound: blocks read out back to back with nothing between them,
// silence past the end, clearing, a device starting afresh, the clock's pace without a device,
// and the clip library decoded once at one rate.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/weaving/clip_library.h"
#include "core/weaving/sound_stream.h"
#include "core/weaving/spoken_clips.h"
#include "temp_dir.h"
#include "test_clips.h"

namespace nilgo {
namespace {

using testing::WriteTone;

std::shared_ptr<const std::vector<float>> Block(size_t frames, float value) {
  return std::make_shared<const std::vector<float>>(frames, value);
}

// Reads the stream in device-sized pieces and returns everything read.
std::vector<float> ReadAll(SoundStream& stream, long long frames, long long piece) {
  std::vector<float> out(static_cast<size_t>(frames));
  for (long long at = 0; at < frames; at += piece)
    stream.Read(out.data() + at, std::min(piece, frames - at));
  return out;
}

TEST(SoundStream, BlocksFollowEachOtherWithNothingBetween) {
  // Block lengths and device piece sizes that cut the blocks at every kind of place.
  const struct {
    std::vector<size_t> blocks;
    long long piece;
  } cases[] = {{{5, 3, 7}, 4}, {{1, 1, 1}, 2}, {{10}, 3}, {{4, 4}, 4}, {{2, 9, 1}, 1}};
  for (const auto& c : cases) {
    SoundStream stream(1000);
    const SoundStream::Start start = stream.DeviceStart();
    EXPECT_EQ(start.frame, 0);
    std::vector<float> expected;
    long long end = 0;
    for (size_t i = 0; i < c.blocks.size(); ++i) {
      const float value = float(i + 1);
      const SoundStream::Span span = stream.Append(Block(c.blocks[i], value));
      EXPECT_EQ(span.start, end);
      end = span.end;
      expected.insert(expected.end(), c.blocks[i], value);
    }
    expected.insert(expected.end(), 3, 0.0f);  // silence once the blocks run out
    EXPECT_EQ(ReadAll(stream, (long long)expected.size(), c.piece), expected);
  }
}

TEST(SoundStream, HeardFollowsWhatTheDevicePlayedAndWaitsBecomeSilence) {
  SoundStream stream(1000);
  const SoundStream::Start start = stream.DeviceStart();
  stream.Append(Block(4, 0.5f));
  const SoundStream::Span wait = stream.AppendSilence(6);
  EXPECT_EQ(wait.start, 4);
  EXPECT_EQ(wait.end, 10);
  const std::vector<float> read = ReadAll(stream, 8, 8);
  EXPECT_EQ(read[3], 0.5f);
  EXPECT_EQ(read[4], 0.0f);
  EXPECT_EQ(stream.HeardFrames(), 0);
  stream.ReportPlayed(start, 5);
  EXPECT_EQ(stream.HeardFrames(), 5);
  // A device never reports more than it was given.
  stream.ReportPlayed(start, 50);
  EXPECT_EQ(stream.HeardFrames(), 8);
  EXPECT_EQ(stream.AheadFrames(), 2);
  // Appended after the stream ran dry: it starts where the device reads now.
  ReadAll(stream, 4, 4);
  EXPECT_EQ(stream.Append(Block(2, 1.0f)).start, 12);
}

TEST(SoundStream, ClearingDropsEverythingAndTheDeviceStartsAfresh) {
  SoundStream stream(1000);
  SoundStream::Start start = stream.DeviceStart();
  stream.Append(Block(100, 0.5f));
  ReadAll(stream, 40, 10);
  stream.ReportPlayed(start, 20);
  const unsigned epoch = stream.Epoch();
  stream.Clear();
  EXPECT_NE(stream.Epoch(), epoch);
  EXPECT_EQ(stream.HeardFrames(), 0);
  EXPECT_TRUE(stream.RestartWanted());
  stream.Append(Block(3, 0.25f));
  // Until the device starts afresh it reads silence and consumes nothing of the new block...
  EXPECT_EQ(ReadAll(stream, 2, 2), std::vector<float>(2, 0.0f));
  // ...and a late report of the old device counts for nothing.
  stream.ReportPlayed(start, 30);
  EXPECT_EQ(stream.HeardFrames(), 0);
  start = stream.DeviceStart();
  EXPECT_FALSE(stream.RestartWanted());
  EXPECT_EQ(start.frame, 0);
  EXPECT_EQ(ReadAll(stream, 4, 4), (std::vector<float>{0.25f, 0.25f, 0.25f, 0.0f}));
  // Every frame asked for counts, stale or not: the device is alive while it asks.
  EXPECT_EQ(stream.FramesAsked(), 40 + 2 + 4);
}

TEST(SoundStream, WithoutADeviceTheClockKeepsThePace) {
  long long nowUs = 0;
  SoundStream stream(1000, [&nowUs] { return nowUs; });
  SoundStream::Start start = stream.DeviceStart();
  stream.Append(Block(500, 0.5f));
  stream.AppendSilence(500);
  ReadAll(stream, 200, 100);
  stream.ReportPlayed(start, 120);
  // The device is gone: the clock goes on from what was heard, at the stream's rate.
  stream.SetClockPace(true);
  EXPECT_TRUE(stream.ClockPace());
  nowUs += 300000;
  EXPECT_EQ(stream.HeardFrames(), 420);
  nowUs += 700000;
  EXPECT_EQ(stream.HeardFrames(), 1120);
  EXPECT_EQ(stream.AheadFrames(), 0);
  // What is appended now starts at once, and a clear restarts the count.
  EXPECT_EQ(stream.AppendSilence(10).start, 1120);
  stream.Clear();
  EXPECT_FALSE(stream.RestartWanted());
  nowUs += 50000;
  EXPECT_EQ(stream.HeardFrames(), 50);
  // A device that comes back starts where the clock has got to.
  stream.SetClockPace(false);
  EXPECT_TRUE(stream.RestartWanted());
  stream.DeviceStart();
  EXPECT_EQ(stream.HeardFrames(), 50);
  EXPECT_EQ(stream.Append(Block(2, 1.0f)).start, 50);
  EXPECT_EQ(ReadAll(stream, 3, 3), (std::vector<float>{1.0f, 1.0f, 0.0f}));
}

TEST(SoundStream, ClearingDuringSilenceLetsTheDeviceReadOn) {
  SoundStream stream(1000);
  const SoundStream::Start start = stream.DeviceStart();
  stream.Append(Block(10, 0.5f));
  stream.AppendSilence(1000);
  ReadAll(stream, 60, 20);
  stream.ReportPlayed(start, 40);  // the speech is over, the wait goes on
  const unsigned epoch = stream.Epoch();
  stream.Clear();
  EXPECT_EQ(stream.Epoch(), epoch);
  EXPECT_FALSE(stream.RestartWanted());
  EXPECT_EQ(stream.HeardFrames(), 0);
  // The next block follows what the device already holds: 20 frames of silence.
  EXPECT_EQ(stream.Append(Block(5, 0.25f)).start, 20);
  EXPECT_EQ(ReadAll(stream, 5, 5), std::vector<float>(5, 0.25f));
  stream.ReportPlayed(start, 65);
  EXPECT_EQ(stream.HeardFrames(), 25);
}

TEST(ClipLibrary, DecodesEveryClipOnceAtOneRate) {
  testing::TempDir dir;
  const std::string lib = dir.Folder() + "SND1";
  std::filesystem::create_directories(lib);
  WriteTone(ClipPath(lib, 1), 8000, 2400);      // 300 ms
  WriteTone(ClipPath(lib, 213), 16000, 3200);   // 200 ms at twice the rate
  std::filesystem::create_directories(ClipPath(lib, 2));  // not a sound file
  ClipLibrary library;
  library.Load(lib);
  EXPECT_EQ(library.Size(), 2u);
  EXPECT_EQ(library.Rate(), 8000);
  const auto one = library.Find(ClipPath(lib, 1));
  const auto word = library.Find(ClipPath(lib, 213));
  ASSERT_TRUE(one && word);
  EXPECT_EQ(one->lengthMs, 300);
  EXPECT_EQ(one->samples.size(), 2400u);
  EXPECT_EQ(word->lengthMs, 200);
  EXPECT_NEAR(double(word->samples.size()), 1600.0, 2.0);
  EXPECT_EQ(library.Find(ClipPath(lib, 2)), nullptr);
  EXPECT_EQ(library.Find(ClipPath(lib, 3)), nullptr);
  // A rate asked for: every clip at it.
  library.Load(lib, 48000);
  EXPECT_EQ(library.Rate(), 48000);
  EXPECT_NEAR(double(library.Find(ClipPath(lib, 1))->samples.size()), 14400.0, 2.0);
}

}  // namespace
}  // namespace nilgo
