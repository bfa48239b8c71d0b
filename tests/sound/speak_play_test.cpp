// `speak --play` heard through a PulseAudio daemon of the test's own: what its null sink played,
// recorded from the monitor, has every clip onset where `speak -o` of the same rows has it; with
// no sound server the command says so and fails.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "../core/fake_prompt.h"
#include "../core/temp_dir.h"
#include "core/io/design_files.h"
#include "core/weaving/clip_library.h"
#include "core/weaving/reading.h"
#include "private_pulse.h"
#include "recording.h"

namespace nilgo {
namespace {

using testing::MonitorRecording;
using testing::PrivatePulse;
using testing::RunProgram;
using testing::TempDir;

const std::string kSample = NILGO_SAMPLE;
const std::string kClips = NILGO_CLIPS;
// The same timings go to the command line and to ReadingOfRows, so the onsets worked out in the
// test belong to the reading that the program speaks.
const WeavingTimings kTimings{100, 5, 200};
constexpr int kRows[2] = {2, 4};

// Every run shares these arguments and differs only in the tail, so the played and the written
// reading cover the same rows with the same clips and timings.
std::vector<std::string> SpeakArgs(const std::vector<std::string>& tail) {
  std::vector<std::string> args = {NILGO_CLI, "speak", kSample, "--rows",
                                   std::to_string(kRows[0]) + "-" + std::to_string(kRows[1]),
                                   "--clips", kClips,
                                   "--find", std::to_string(kTimings.find),
                                   "--tie", std::to_string(kTimings.tie),
                                   "--change", std::to_string(kTimings.change)};
  args.insert(args.end(), tail.begin(), tail.end());
  return args;
}

// A file that can't be opened gives an empty result and leaves rate as it was; the caller starts
// it at 0, so its rate check then fails. The buffer has room for one float per frame, so the file
// must be mono.
std::vector<float> ReadSound(const std::string& path, int& rate) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) return {};
  std::vector<float> samples(size_t(info.frames));
  sf_readf_float(f, samples.data(), info.frames);
  sf_close(f);
  rate = info.samplerate;
  return samples;
}

// The first frame of every clip in the reading as `speak -o` lays it out.
std::vector<long long> ClipOnsets(const std::vector<std::vector<QueueItem>>& reading,
                                  const ClipLibrary& library) {
  std::vector<long long> onsets;
  long long at = 0;
  for (const auto& announcement : reading) {
    // Milliseconds of clips spoken so far in this announcement; it starts again at 0 for the next
    // one, while the frame position runs on.
    int total = 0;
    for (const QueueItem& item : announcement) {
      if (item.kind == QueueItem::Wait) {
        // Only the part of a wait not already filled by speech adds silence: after 60 ms of clips
        // a wait of 100 adds 40 ms, which is 882 frames at 22050 Hz. After 130 ms of clips it adds
        // nothing.
        at += (long long)std::max(0, item.value - total) * library.Rate() / 1000;
        continue;
      }
      const auto clip = library.Find(ClipPath(library.Folder(), item.value));
      // A clip the library lacks has no onset and takes no time.
      if (!clip) continue;
      onsets.push_back(at);
      // The position moves by the exact sample count, not by lengthMs, so rounding to milliseconds
      // doesn't build up from clip to clip.
      at += (long long)clip->samples.size();
      total += clip->lengthMs;
    }
  }
  return onsets;
}

TEST(SpeakPlay, TheRecordingHasEveryClipWhereTheSoundFileHasIt) {
  TempDir dir;
  // Declared after the directory, so it is destroyed before the directory it works in.
  PrivatePulse pulse(dir.Path() / "pulse");
  ASSERT_TRUE(pulse.Start());
  ClipLibrary library;
  library.Load(kClips);
  ASSERT_GT(library.Size(), 100u);
  const int rate = library.Rate();

  std::vector<float> recorded;
  {
    // Recording begins before the program runs and stops after it has returned, so both ends of
    // the reading are inside it.
    MonitorRecording recording(pulse.Server(), dir.File("heard.raw"), rate);
    ASSERT_TRUE(recording.Started());
    ASSERT_EQ(RunProgram(SpeakArgs({"--play"})), 0);
    recorded = recording.Stop();
  }
  ASSERT_EQ(RunProgram(SpeakArgs({"-o", dir.File("reading.wav")})), 0);
  int fileRate = 0;
  const std::vector<float> reference = ReadSound(dir.File("reading.wav"), fileRate);
  // Onsets, lag and both sample arrays are counted in frames and share one rate from here on.
  ASSERT_EQ(fileRate, rate);
  ASSERT_GT(reference.size(), size_t(rate));

  testing::FakePrompt prompt;
  OpenContext context;
  context.prompt = &prompt;
  OpenResult opened = OpenDesignFile(kSample, context);
  ASSERT_TRUE(opened.ok && !opened.docs.empty());
  const auto reading = ReadingOfRows(*opened.docs[0], kRows[0], kRows[1], kTimings);
  const std::vector<long long> onsets = ClipOnsets(reading, library);
  // With an empty list the loop below would pass without comparing anything.
  ASSERT_GT(onsets.size(), 20u);

  // One lag serves all the clips, so a constant start delay cancels out, but a gap or drift during
  // playback shows up as a shift.
  const long long lag = testing::RecordingLag(reference, recorded, rate);
  double worst = 0;
  std::string shifts;
  for (size_t i = 0; i < onsets.size(); ++i) {
    const testing::OnsetMatch match = testing::MatchOnset(reference, recorded, onsets[i], lag, rate);
    char text[48];
    std::snprintf(text, sizeof text, " %.1f/%.2f", match.shiftMs, match.correlation);
    shifts += text;
    // A clip that is missing from the recording matches nothing near its place.
    EXPECT_GT(match.correlation, 0.6) << "clip " << i << " at " << onsets[i] * 1000 / rate << " ms";
    EXPECT_LE(std::fabs(match.shiftMs), 10.0) << "clip " << i;
    worst = std::max(worst, std::fabs(match.shiftMs));
  }
  std::printf("%zu clip onsets over %.1f s, largest difference %.2f ms\nshift/correlation:%s\n",
              onsets.size(), double(reference.size()) / rate, worst, shifts.c_str());
  // Nothing is heard after the reading's end: its length matches too.
  const auto stretches = testing::SoundStretches(recorded, rate, 0.01f, 2000);
  ASSERT_FALSE(stretches.empty());
  // Measured from the first sound to the last, so silence around the reading doesn't count: sound
  // from frame 22050 to 66150 at 22050 Hz is 2000 ms.
  const double heardMs = double(stretches.back().second - stretches.front().first) * 1000 / rate;
  const auto refStretches = testing::SoundStretches(reference, rate, 0.01f, 2000);
  const double refMs = double(refStretches.back().second - refStretches.front().first) * 1000 / rate;
  EXPECT_NEAR(heardMs, refMs, 10.0);
}

TEST(SpeakPlay, WithoutASoundServerItSaysSoAndFails) {
  TempDir dir;
  PrivatePulse pulse(dir.Path() / "pulse");  // pointed at, never started
  const std::string err = dir.File("err.txt");
  std::vector<std::string> args = SpeakArgs({"--play"});
  std::string command;
  // The quotes make the shell pass a path with spaces as one argument.
  for (const std::string& a : args) command += "'" + a + "' ";
  // Standard output is thrown away, so the message is found only if it went to standard error.
  const int status = std::system((command + "2>'" + err + "' >/dev/null").c_str());
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::FILE* f = std::fopen(err.c_str(), "r");
  ASSERT_NE(f, nullptr);
  // Zero-filled and read one byte short, so the text stays terminated when it is printed on
  // failure.
  char text[512] = {};
  const size_t n = std::fread(text, 1, sizeof text - 1, f);
  std::fclose(f);
  EXPECT_NE(std::string(text, n).find("no sound device"), std::string::npos) << text;
}

}  // namespace
}  // namespace nilgo
