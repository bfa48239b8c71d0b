// The virtual weaver: spoken numbers, the walk through rows, colours and runs, the clip
// player's queue on a fake clock and media backend, the box's rules, the position record and
// the reading written as a sound file.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>

#include "core/settings/private_profile.h"
#include "core/weaving/reading.h"
#include "core/weaving/weaving_session.h"
#include "fake_media.h"
#include "fake_prompt.h"
#include "temp_dir.h"
#include "test_clips.h"
#include "test_images.h"

namespace nilgo {
namespace {

using testing::FakeClock;
using testing::FakeMedia;
using testing::FakePrompt;
using testing::TempDir;
using testing::WriteTone;

TEST(SpokenNumber, ComposesClips) {
  const struct {
    int n;
    std::vector<int> clips;
  } cases[] = {
      {7, {7}},          {99, {99}},           {100, {100}},          {101, {101, 1}},
      {300, {104}},      {305, {105, 5}},      {999, {117, 99}},      {1000, {118}},
      {1001, {119, 1}},  {1100, {119, 100}},   {1250, {119, 103, 50}}, {1999, {119, 117, 99}},
      {2000, {}},        {2001, {}},           {0, {}},               {-3, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SpokenNumber(c.n), c.clips) << c.n;
}

TEST(SpokenNumber, ClipFilesHaveFourDigits) {
  EXPECT_EQ(ClipFileName(213), "0213.wav");
  EXPECT_EQ(ClipFileName(7), "0007.wav");
  EXPECT_EQ(ClipPath("/lib/SND1", 5), "/lib/SND1/0005.wav");
  EXPECT_EQ(ClipPath("/lib/SND1/", 234), "/lib/SND1/0234.wav");
  EXPECT_EQ(LibraryClipNumbers().size(), 124u);
}

WalkPosition Pos(Announcement a, int row, int color, int start, int end) {
  WalkPosition p;
  p.announcement = a;
  p.row = row;
  p.color = color;
  p.runStart = start;
  p.runEnd = end;
  return p;
}

TEST(Announcement, QueuesClipsAndWaits) {
  const WeavingTimings t{1000, 2000, 5000};
  const struct {
    WalkPosition pos;
    std::vector<QueueItem> items;
  } cases[] = {
      // a one-knot run: only its number, then find + one tie
      {Pos(Announcement::Run, 1, 3, 7, 7), {ClipItem(7), WaitItem(3000)}},
      // run 12..15: 12, the separator, 15, then find + 4 ties
      {Pos(Announcement::Run, 1, 3, 12, 15),
       {ClipItem(12), ClipItem(213), ClipItem(15), WaitItem(9000)}},
      // colour 1 is spoken like any other
      {Pos(Announcement::Color, 1, 1, 0, 0), {ClipItem(229), ClipItem(1), WaitItem(5000)}},
      {Pos(Announcement::Row, 1250, 0, 0, 0), {ClipItem(228), ClipItem(119), ClipItem(103),
                                                ClipItem(50)}},
      {Pos(Announcement::Nothing, 3, 3, 3, 3), {}},
  };
  for (const auto& c : cases) EXPECT_EQ(AnnouncementItems(c.pos, t), c.items);
}

// Row 1 (bottom): colours 1 and 2; row 2: colours 2 and 5 only. Colours are index + 1.
std::unique_ptr<CDemoDoc> TwoRowDesign() {
  auto doc = testing::DocWith(testing::MakeDesign({"1141114",  //
                                                   "0001000"},
                                                  {0x000000FF, 0x0000FF00, 0x00FF0000,
                                                   0x00FFFF00, 0x0000FFFF}));
  doc->SetColorCardList({0, 1, 2, 3, 4});
  return doc;
}

TEST(WeavingWalk, StepsThroughRunsColoursAndRows) {
  auto doc = TwoRowDesign();
  WeavingWalk walk(*doc);
  walk.Start(0, 0, 0);
  // The run shown at the start is taken as woven: nothing is announced.
  EXPECT_EQ(walk.Position().announcement, Announcement::Nothing);
  EXPECT_EQ(walk.Position().row, 1);
  EXPECT_EQ(walk.Position().color, 1);
  EXPECT_EQ(walk.Position().runStart, 1);
  EXPECT_EQ(walk.Position().runEnd, 3);
  using A = Announcement;
  const WalkPosition expected[] = {
      Pos(A::Run, 1, 1, 5, 7),   Pos(A::Color, 1, 2, 0, 0), Pos(A::Run, 1, 2, 4, 4),
      Pos(A::Row, 2, 0, 0, 0),   Pos(A::Color, 2, 2, 0, 0), Pos(A::Run, 2, 2, 1, 2),
      Pos(A::Run, 2, 2, 4, 6),   Pos(A::Color, 2, 5, 0, 0), Pos(A::Run, 2, 5, 3, 3),
      Pos(A::Run, 2, 5, 7, 7),
  };
  for (const WalkPosition& e : expected) {
    ASSERT_TRUE(walk.Step());
    const WalkPosition& p = walk.Position();
    EXPECT_EQ(p.announcement, e.announcement);
    EXPECT_EQ(std::tie(p.row, p.color, p.runStart, p.runEnd),
              std::tie(e.row, e.color, e.runStart, e.runEnd));
  }
  const WalkPosition last = walk.Position();
  EXPECT_FALSE(walk.Step());  // the end of the design
  EXPECT_EQ(walk.Position().row, last.row);
  EXPECT_EQ(walk.Position().runStart, last.runStart);
}

TEST(WeavingWalk, StartsFromTypedFields) {
  auto doc = TwoRowDesign();
  const struct {
    int row, color, knot;
    int wantRow, wantColor, wantStart, wantEnd;
  } cases[] = {
      {0, 0, 0, 1, 1, 1, 3},  // empty fields: the first run of the design
      {2, 3, 0, 2, 5, 3, 3},  // the first colour at or above the typed one in the row
      {2, 0, 4, 2, 2, 4, 6},  // the first run starting at or after the typed knot
      {9, 0, 0, 2, 2, 1, 2},  // a row above the design: its top row
      {1, 1, 5, 1, 1, 5, 7},
      {1, 2, 5, 1, 2, 4, 4},  // no run of colour 2 from knot 5: the colour's runs are woven
  };
  for (const auto& c : cases) {
    WeavingWalk walk(*doc);
    walk.Start(c.row, c.color, c.knot);
    const WalkPosition& p = walk.Position();
    EXPECT_EQ(std::tie(p.row, p.color, p.runStart, p.runEnd),
              std::tie(c.wantRow, c.wantColor, c.wantStart, c.wantEnd))
        << c.row << "/" << c.color << "/" << c.knot;
  }
  // After the woven colour 2 of row 1, the next step goes on to row 2.
  WeavingWalk walk(*doc);
  walk.Start(1, 2, 5);
  ASSERT_TRUE(walk.Step());
  EXPECT_EQ(walk.Position().announcement, Announcement::Row);
  EXPECT_EQ(walk.Position().row, 2);
}

TEST(WeavingWalk, BackFindsThePreviousRunOnly) {
  auto doc = TwoRowDesign();
  WeavingWalk walk(*doc);
  walk.Start(2, 2, 0);  // row 2, colour 2, run 1..2: the colour's first run
  const WalkPosition first = walk.Position();
  EXPECT_FALSE(walk.Back());
  EXPECT_EQ(walk.Position(), first);
  ASSERT_TRUE(walk.Step());  // run 4..6
  ASSERT_TRUE(walk.Back());
  EXPECT_EQ(walk.Position().runStart, 1);
  EXPECT_EQ(walk.Position().runEnd, 2);
  EXPECT_EQ(walk.Position().color, 2);
  EXPECT_EQ(walk.Position().announcement, Announcement::Run);
}

// A player over the fake stream, with the clips 1..119 and the words of a library of fixed
// lengths.
struct PlayerRig {
  FakeClock clock;
  FakeMedia media{clock};
  CDlgPlay player{media};
  std::vector<bool> empties;
  std::vector<std::string> failed;
  PlayerRig() {
    player.SetLibrary("/clips");
    for (int clip : LibraryClipNumbers()) media.lengths[ClipPath("/clips", clip)] = 300 + clip;
    player.onEmpty = [this](bool clip) { empties.push_back(clip); };
    player.onClipFailed = [this](const std::string& path) { failed.push_back(path); };
  }
  std::vector<std::string> PlayedPaths() const {
    std::vector<std::string> paths;
    for (const auto& p : media.played) paths.push_back(p.path);
    return paths;
  }
};

TEST(ClipPlayer, WaitCountsFromTheAnnouncementsStart) {
  PlayerRig rig;
  EXPECT_EQ(rig.media.libraries, std::vector<std::string>{"/clips"});
  rig.clock.now = 10000;
  // Run 12..15 with find 1000 and tie 2000: 12, 213, 15 and a wait of 9000 from the start.
  rig.player.Queue(AnnouncementItems(Pos(Announcement::Run, 1, 1, 12, 15), {1000, 2000, 5000}));
  EXPECT_EQ(rig.player.Pending(), 4u);
  rig.media.RunAll();
  // Each clip starts where the one before it ends.
  const std::vector<FakeMedia::Played> played = {
      {"/clips/0012.wav", 10000}, {"/clips/0213.wav", 10312}, {"/clips/0015.wav", 10825}};
  EXPECT_EQ(rig.media.played, played);
  EXPECT_EQ(rig.player.RunningTotal(), 312 + 513 + 315);
  EXPECT_EQ(rig.media.silences, std::vector<int>{9000 - (312 + 513 + 315)});
  EXPECT_EQ(rig.clock.now, 19000);  // the queue ran empty 9000 ms after the announcement began
  EXPECT_EQ(rig.empties, std::vector<bool>{false});
  EXPECT_TRUE(rig.player.Idle());
}

TEST(ClipPlayer, RunningTotalFollowsWhatIsHeard) {
  PlayerRig rig;
  rig.player.Queue({ClipItem(228), ClipItem(12), WaitItem(5000)});
  // Both clips are in the stream at once, but only the first is heard to start.
  EXPECT_EQ(rig.player.RunningTotal(), 528);
  rig.media.Advance();  // 228 heard to its end: 12 starts
  EXPECT_EQ(rig.player.RunningTotal(), 528 + 312);
  EXPECT_EQ(rig.player.Pending(), 2u);
}

TEST(ClipPlayer, AWaitShorterThanTheSpeechAddsNoSilence) {
  PlayerRig rig;
  rig.player.Queue({ClipItem(99), WaitItem(100)});
  rig.media.RunAll();
  EXPECT_EQ(rig.media.silences, std::vector<int>{0});
  EXPECT_EQ(rig.clock.now, 399);
  EXPECT_EQ(rig.empties, std::vector<bool>{false});
}

TEST(ClipPlayer, ClearingSilencesTheStreamAndIgnoresWhatWasQueued) {
  PlayerRig rig;
  rig.player.Queue({ClipItem(228), ClipItem(12), WaitItem(5000)});
  ASSERT_TRUE(rig.media.Playing());
  rig.clock.now = 100;
  rig.player.Clear();
  EXPECT_FALSE(rig.media.Playing());
  EXPECT_FALSE(rig.media.Waiting());
  EXPECT_EQ(rig.media.clears, 1);
  EXPECT_EQ(rig.player.RunningTotal(), 0);
  EXPECT_TRUE(rig.player.Idle());
  EXPECT_TRUE(rig.empties.empty());
  // A new announcement starts afresh, at once, and its wait counts only its own clips.
  rig.player.Queue({ClipItem(7), WaitItem(3000)});
  rig.media.RunAll();
  EXPECT_EQ(rig.PlayedPaths(), (std::vector<std::string>{"/clips/0228.wav", "/clips/0007.wav"}));
  EXPECT_EQ(rig.media.played[1].at, 100);
  EXPECT_EQ(rig.media.silences, (std::vector<int>{5000 - 528 - 312, 3000 - 307}));
  EXPECT_EQ(rig.clock.now, 3100);
  EXPECT_EQ(rig.empties, std::vector<bool>{false});
}

TEST(ClipPlayer, ItemsQueuedAfterTheStreamRanDryStartWhereTheListenerIs) {
  PlayerRig rig;
  rig.player.Queue({ClipItem(1), WaitItem(1000)});
  rig.media.RunAll();
  rig.clock.now += 250;  // the weaver takes a moment before the cue is queued
  rig.player.Queue(ClipItem(kClipCue));
  rig.media.RunAll();
  ASSERT_EQ(rig.media.played.size(), 2u);
  EXPECT_EQ(rig.media.played[1].at, 1250);
  EXPECT_EQ(rig.empties, (std::vector<bool>{false, true}));
}

TEST(ClipPlayer, AnnouncementsQueuedBackToBackEachWaitFromTheirOwnStart) {
  PlayerRig rig;
  rig.player.QueueNext({ClipItem(12), WaitItem(1000)});
  rig.player.QueueNext({ClipItem(7), WaitItem(500)});
  rig.media.RunAll();
  EXPECT_EQ(rig.media.silences, (std::vector<int>{1000 - 312, 500 - 307}));
  ASSERT_EQ(rig.media.played.size(), 2u);
  EXPECT_EQ(rig.media.played[1].at, 1000);
  EXPECT_EQ(rig.clock.now, 1500);
  EXPECT_EQ(rig.empties, std::vector<bool>{false});
}

TEST(ClipPlayer, MissingClipsAreSkipped) {
  PlayerRig rig;
  rig.media.lengths.erase("/clips/0213.wav");
  rig.player.Queue({ClipItem(12), ClipItem(213), ClipItem(15), ClipItem(228), WaitItem(4000)});
  rig.media.RunAll();
  EXPECT_EQ(rig.PlayedPaths(), (std::vector<std::string>{"/clips/0012.wav", "/clips/0015.wav",
                                                         "/clips/0228.wav"}));
  EXPECT_EQ(rig.failed, (std::vector<std::string>{"/clips/0213.wav"}));
  // The missing clip counts as length 0: the wait is what the three others leave.
  EXPECT_EQ(rig.media.silences, std::vector<int>{4000 - 312 - 315 - 528});
  EXPECT_EQ(rig.empties, std::vector<bool>{false});
  // A queue of nothing but missing clips still runs empty.
  rig.media.lengths.clear();
  rig.player.Queue({ClipItem(3), ClipItem(4)});
  EXPECT_EQ(rig.empties, (std::vector<bool>{false, true}));
  EXPECT_TRUE(rig.player.Idle());
}

// A box over a design, on the fakes, with its record in a temporary folder.
struct SessionRig {
  TempDir dir;
  std::unique_ptr<CDemoDoc> doc = TwoRowDesign();
  FakeClock clock;
  FakeMedia media{clock};
  FakePrompt prompt;
  WeavingRegistry registry;
  WeavingSession session{*doc, media, registry, prompt};
  int changes = 0;
  SessionRig() {
    session.SetLibrary("/clips");
    for (int clip : LibraryClipNumbers()) media.lengths[ClipPath("/clips", clip)] = 400;
    session.SetRecordPath(dir.File("rug.bmp.ini"));
    session.SetTimingSource([] { return WeavingTimings{1000, 2000, 5000}; });
    session.onChanged = [this] { ++changes; };
  }
  // The record on the disk once the steps so far are written.
  WeavingRecord Record() {
    session.FlushRecord();
    return ReadWeavingRecord(session.RecordPath());
  }
  std::vector<int> PlayedClips(size_t from = 0) const {
    std::vector<int> clips;
    for (size_t i = from; i < media.played.size(); ++i)
      clips.push_back(std::stoi(std::filesystem::path(media.played[i].path).stem().string()));
    return clips;
  }
};

TEST(WeavingSession, StartSpeaksOnlyTheStartCue) {
  SessionRig rig;
  ASSERT_TRUE(rig.session.StartWeaving(0, 0, 0));
  rig.media.RunAll();
  EXPECT_EQ(rig.PlayedClips(), std::vector<int>{kClipStart});
  EXPECT_FALSE(rig.media.Waiting());
  // The first step speaks the run after the one shown.
  rig.session.Step();
  rig.media.RunAll();
  EXPECT_EQ(rig.PlayedClips(1), (std::vector<int>{5, 213, 7, kClipCue}));
}

TEST(WeavingSession, ManualStepsCueAfterWaitsOnly) {
  SessionRig rig;
  rig.session.StartWeaving(1, 2, 4);  // row 1, colour 2, run 4: the row's last run
  rig.media.RunAll();
  const size_t before = rig.media.played.size();
  rig.session.Step();  // row 2: a row announcement has no wait and no cue
  rig.media.RunAll();
  EXPECT_EQ(rig.PlayedClips(before), (std::vector<int>{kClipRow, 2}));
  const size_t next = rig.media.played.size();
  rig.session.Step();  // colour 2: a wait, then the cue
  rig.media.RunAll();
  EXPECT_EQ(rig.PlayedClips(next), (std::vector<int>{kClipColor, 2, kClipCue}));
  EXPECT_EQ(rig.media.silences.back(), 5000 - 800);
}

TEST(WeavingSession, AutomaticSteppingRunsToTheEndAndStops) {
  SessionRig rig;
  rig.session.StartWeaving(2, 2, 0);  // row 2, colour 2, run 1..2
  rig.media.RunAll();
  const size_t before = rig.media.played.size();
  rig.session.SetAutomatic(true);
  EXPECT_TRUE(rig.session.IsAutomatic());
  rig.media.RunAll();
  // Run 4..6, colour 5, run 3, run 7, then the end: the cue once and automatic stepping off.
  EXPECT_EQ(rig.PlayedClips(before),
            (std::vector<int>{4, 213, 6, kClipColor, 5, 3, 7, kClipCue}));
  EXPECT_TRUE(rig.session.IsFinished());
  EXPECT_FALSE(rig.session.IsAutomatic());
  EXPECT_TRUE(rig.session.IsWeaving());
  EXPECT_EQ(rig.session.Position().runStart, 7);
  EXPECT_EQ(RowsDone(rig.session.Walk(), true), 2);
  EXPECT_EQ(rig.Record(), (WeavingRecord{2, 5, 7, 7}));
}

TEST(WeavingSession, StoppingAutomaticLetsThePlayingClipFinish) {
  SessionRig rig;
  rig.session.StartWeaving(0, 0, 0);
  rig.media.RunAll();
  rig.session.SetAutomatic(true);  // speaks run 5..7 at once
  ASSERT_TRUE(rig.media.Playing());
  rig.session.SetAutomatic(false);
  EXPECT_TRUE(rig.media.Playing());
  const size_t before = rig.media.played.size();
  rig.media.RunAll();
  EXPECT_EQ(rig.PlayedClips(before - 1), (std::vector<int>{5, 213, 7, kClipCue}));
  EXPECT_EQ(rig.session.Position().runStart, 5);
}

TEST(WeavingSession, RecordFollowsEveryForwardStepAndNotBack) {
  SessionRig rig;
  rig.session.StartWeaving(2, 2, 0);
  EXPECT_FALSE(std::filesystem::exists(rig.session.RecordPath()));  // starting writes nothing
  rig.session.Step();
  EXPECT_EQ(rig.Record(), (WeavingRecord{2, 2, 4, 6}));
  rig.session.Back();
  EXPECT_EQ(rig.session.Position().runStart, 1);
  EXPECT_EQ(rig.Record(), (WeavingRecord{2, 2, 4, 6}));
  rig.session.Step();
  rig.session.Step();
  EXPECT_EQ(rig.Record(), (WeavingRecord{2, 5, 0, 0}));
}

TEST(WeavingSession, RecordReplacesItsSectionInOneWriteAndKeepsTheRest) {
  SessionRig rig;
  ProfileText companion;
  companion.WriteString(u"Carpet Setting", u"CarpetName", u"گل");
  companion.WriteInt(u"WEAVING", u"RAJ", 9);
  std::string error;
  ASSERT_TRUE(companion.Save(rig.session.RecordPath(), error)) << error;
  rig.session.StartWeaving(2, 2, 0);
  for (int i = 0; i < 3; ++i) rig.session.Step();  // run 4..6, colour 5, run 3
  EXPECT_EQ(rig.Record(), (WeavingRecord{2, 5, 3, 3}));
  const CPrivateProfile ini(rig.session.RecordPath());
  EXPECT_EQ(ini.GetString(u"Carpet Setting", u"CarpetName", u""), u"گل");
  // Nothing is left beside the companion by the writes.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(rig.dir.Path()),
                          std::filesystem::directory_iterator()), 1);
  // A record that cannot be written leaves the file as it was and says why.
  std::filesystem::create_directory(rig.dir.File("folder.ini"));
  EXPECT_FALSE(WriteWeavingRecord(rig.dir.File("folder.ini"), {1, 1, 1, 1}, error));
  EXPECT_FALSE(error.empty());
}

TEST(WeavingSession, BackAtTheColoursFirstRunDoesNothing) {
  SessionRig rig;
  rig.session.StartWeaving(2, 2, 0);
  rig.media.RunAll();
  const size_t played = rig.media.played.size();
  const int changes = rig.changes;
  rig.session.Back();
  EXPECT_EQ(rig.media.played.size(), played);
  EXPECT_EQ(rig.changes, changes);
  EXPECT_EQ(rig.session.Position().runStart, 1);
}

TEST(WeavingSession, ResumesFromTheRecord) {
  SessionRig rig;
  rig.session.StartWeaving(0, 0, 0);
  for (int i = 0; i < 6; ++i) rig.session.Step();  // ... row 2, colour 2, run 1..2
  const WalkPosition stopped = rig.session.Position();
  rig.session.StopWeaving();
  // Tomorrow: a new box over the same design starts from the record.
  FakeClock clock;
  FakeMedia media(clock);
  WeavingRegistry registry;
  WeavingSession tomorrow(*rig.doc, media, registry, rig.prompt);
  const WeavingRecord record = rig.Record();
  EXPECT_EQ(record, (WeavingRecord{2, 2, 1, 2}));
  tomorrow.StartWeaving(record.row, record.color, record.runStart);
  EXPECT_EQ(std::tie(tomorrow.Position().row, tomorrow.Position().color,
                     tomorrow.Position().runStart, tomorrow.Position().runEnd),
            std::tie(stopped.row, stopped.color, stopped.runStart, stopped.runEnd));
  tomorrow.Step();
  EXPECT_EQ(tomorrow.Position().runStart, 4);
}

TEST(WeavingSession, OneDesignIsWovenAtATime) {
  SessionRig rig;
  auto other = TwoRowDesign();
  WeavingSession second(*other, rig.media, rig.registry, rig.prompt);
  ASSERT_TRUE(rig.session.StartWeaving(0, 0, 0));
  EXPECT_FALSE(second.StartWeaving(0, 0, 0));
  EXPECT_FALSE(second.IsWeaving());
  EXPECT_EQ(rig.prompt.shown, std::vector<std::string>{kOtherWeavingMessage});
  rig.session.StopWeaving();
  EXPECT_TRUE(second.StartWeaving(0, 0, 0));
  EXPECT_FALSE(rig.session.StartWeaving(0, 0, 0));
}

TEST(WeavingSession, AMissingClipIsNamedOnce) {
  SessionRig rig;
  rig.media.lengths.erase("/clips/0213.wav");
  std::vector<std::string> failed;
  rig.session.onClipFailed = [&failed](const std::string& path) { failed.push_back(path); };
  rig.session.StartWeaving(2, 2, 0);
  rig.session.Step();  // 4, 213, 6
  rig.media.RunAll();
  rig.session.Step();
  rig.session.Step();
  rig.session.Step();
  rig.session.Back();  // from run 7 back to run 3
  rig.media.RunAll();
  EXPECT_EQ(failed.size(), 1u);
  ASSERT_EQ(rig.prompt.shown.size(), 1u);
  EXPECT_EQ(rig.prompt.shown[0], std::string(kMissingClipMessage) + "/clips/0213.wav");
  // The queue did not stall: the run's last number and the cue still played. The steps that
  // followed each cut the announcement before them short.
  EXPECT_EQ(rig.PlayedClips(1), (std::vector<int>{4, 6, kClipCue, kClipColor, 3, 7, 3, kClipCue}));
}

TEST(WeavingSession, TimeLeftCountsTheRestOfTheDesign) {
  auto doc = TwoRowDesign();
  const WeavingTimings t{1000, 2000, 5000};
  WeavingWalk walk(*doc);
  walk.Start(2, 5, 3);  // row 2, colour 5, run 3: only run 7 is left
  EXPECT_EQ(TimeLeftMs(*doc, walk, t), 1000 + 2000);
  walk.Start(1, 1, 5);  // row 1: colour 2's run 4; row 2: two colours, four runs, seven knots
  EXPECT_EQ(TimeLeftMs(*doc, walk, t), (5000 + 3000) + (2 * 5000 + 4 * 1000 + 7 * 2000));
  EXPECT_EQ(RowsDone(walk, false), 0);
}

TEST(Reading, RowsAreReadAsTheBoxSpeaksThem) {
  auto doc = TwoRowDesign();
  const WeavingTimings t{1000, 2000, 5000};
  const auto reading = ReadingOfRows(*doc, 2, 2, t);
  const std::vector<std::vector<QueueItem>> expected = {
      {ClipItem(228), ClipItem(2)},
      {ClipItem(229), ClipItem(2), WaitItem(5000)},
      {ClipItem(1), ClipItem(213), ClipItem(2), WaitItem(5000)},
      {ClipItem(4), ClipItem(213), ClipItem(6), WaitItem(7000)},
      {ClipItem(229), ClipItem(5), WaitItem(5000)},
      {ClipItem(3), WaitItem(3000)},
      {ClipItem(7), WaitItem(3000)},
  };
  EXPECT_EQ(reading, expected);
  // The same announcements as stepping through row 2 in the box from the end of row 1.
  SessionRig rig;
  rig.session.StartWeaving(1, 2, 4);
  for (const auto& announcement : expected) {
    rig.session.Step();
    EXPECT_EQ(AnnouncementItems(rig.session.Position(), t), announcement);
  }
  EXPECT_EQ(ReadingOfRows(*doc, 1, 2, t).size(), 6 + expected.size());
  EXPECT_TRUE(ReadingOfRows(*doc, 0, 2, t).empty());
  EXPECT_TRUE(ReadingOfRows(*doc, 2, 3, t).empty());
}

TEST(Reading, WaitsBecomeSilenceFromTheAnnouncementsStart) {
  TempDir dir;
  const std::string lib = dir.Folder() + "SND1";
  std::filesystem::create_directories(lib);
  WriteTone(ClipPath(lib, 12), 8000, 2400);  // 300 ms
  WriteTone(ClipPath(lib, 15), 8000, 1600);  // 200 ms
  WriteTone(ClipPath(lib, 228), 16000, 3200);  // 200 ms at another rate: resampled
  EXPECT_EQ(ClipLengthMs(ClipPath(lib, 12)), 300);
  EXPECT_EQ(ClipLengthMs(ClipPath(lib, 99)), -1);
  // 12, (213 missing), 15, wait 1000 from the start; then 228 and its missing number.
  const std::vector<std::vector<QueueItem>> reading = {
      {ClipItem(12), ClipItem(213), ClipItem(15), WaitItem(1000)},
      {ClipItem(228), ClipItem(2)},
  };
  for (const char* name : {"r.wav", "r.ogg"}) {
    std::vector<std::string> missing;
    std::string error;
    ASSERT_TRUE(WriteReading(reading, lib, dir.File(name), missing, error)) << error;
    EXPECT_EQ(missing, (std::vector<std::string>{ClipPath(lib, 213), ClipPath(lib, 2)}));
    SF_INFO info{};
    SNDFILE* f = sf_open(dir.File(name).c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(info.samplerate, 8000);
    EXPECT_EQ(info.channels, 1);
    // 300 + 200 ms of speech, 500 ms of silence, then the 200 ms clip: 1.2 s.
    EXPECT_NEAR(double(info.frames), 9600.0, 50.0) << name;
    std::vector<float> samples(size_t(info.frames));
    sf_readf_float(f, samples.data(), info.frames);
    sf_close(f);
    if (std::string(name) == "r.wav") {
      EXPECT_GT(samples[3999], 0.1f);   // the end of clip 15
      EXPECT_EQ(samples[4000], 0.0f);   // the silence
      EXPECT_EQ(samples[7999], 0.0f);
      EXPECT_GT(samples[8100], 0.1f);   // clip 228
    }
  }
  std::vector<std::string> missing;
  std::string error;
  EXPECT_FALSE(WriteReading(reading, lib, dir.File("r.mp3"), missing, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace nilgo
