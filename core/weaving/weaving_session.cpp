/*
 * Runs a weaving session: it moves a walk through the design, speaks each position through the
 * clip player, records the progress in an ini file and estimates the time left. Step is the
 * centre: it moves the walk, posts the record, then clears the player and queues the new
 * announcement. When the queue runs empty, the player calls back into OnQueueEmpty, which takes
 * the next step in automatic mode or sounds the cue in manual mode. The registry lets one session
 * weave at a time. Records are written by a thread of their own, started by the first Post, so
 * stepping does not wait for the disk.
 */
#include "core/weaving/weaving_session.h"

#include <algorithm>
#include <set>

#include "core/io/companion.h"
#include "core/settings/private_profile.h"

namespace nilgo {

namespace {

constexpr std::u16string_view kRecordSection = u"WEAVING";

}  // namespace

// A key that is not there reads as 0.
WeavingRecord ReadWeavingRecord(const std::string& companionPath) {
  const CPrivateProfile ini(companionPath);
  return {ini.GetInt(kRecordSection, u"RAJ", 0), ini.GetInt(kRecordSection, u"COLOR", 0),
          ini.GetInt(kRecordSection, u"A1", 0), ini.GetInt(kRecordSection, u"A2", 0)};
}

// The file is loaded before the four keys are set, so its other content is kept; when the load
// fails, nothing is saved.
bool WriteWeavingRecord(const std::string& companionPath, const WeavingRecord& record,
                        std::string& error) {
  ProfileText ini;
  if (!ini.Load(companionPath, error)) return false;
  ini.WriteInt(kRecordSection, u"RAJ", record.row);
  ini.WriteInt(kRecordSection, u"COLOR", record.color);
  ini.WriteInt(kRecordSection, u"A1", record.runStart);
  ini.WriteInt(kRecordSection, u"A2", record.runEnd);
  return ini.Save(companionPath, error);
}

// A record still waiting is written before the thread ends, because Run looks at next_ before it
// gives way to stopping_.
WeavingRecordWriter::~WeavingRecordWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void WeavingRecordWriter::Post(const std::string& path, const WeavingRecord& record) {
  {
    std::lock_guard lock(mutex_);
    // There is one slot, not a queue: a record the thread has not yet taken is replaced, so after
    // several quick steps only the newest reaches the disk.
    next_.emplace(path, record);
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  }
  wake_.notify_all();
}

void WeavingRecordWriter::Flush() {
  std::unique_lock lock(mutex_);
  // Both conditions are needed: Run empties next_ before it writes, so an empty slot alone does
  // not mean the record is in the file.
  written_.wait(lock, [this] { return !next_ && !writing_; });
}

std::string WeavingRecordWriter::LastError() const {
  std::lock_guard lock(mutex_);
  return lastError_;
}

void WeavingRecordWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return next_ || stopping_; });
    if (!next_) return;  // stopping with nothing left to write
    // A copy, not a reference, since next_ is reset on the next line and the write runs without
    // the lock.
    const auto [path, record] = *next_;
    next_.reset();
    writing_ = true;
    lock.unlock();
    std::string error;
    WriteWeavingRecord(path, record, error);
    lock.lock();
    writing_ = false;
    lastError_ = error;
    written_.notify_all();
  }
}

// A design with a file of its own uses that file's companion; one without gets an ini file named
// after its title in dataFolder. With neither to go by the path is empty, and WriteRecord takes an
// empty path as nothing to write.
std::string WeavingRecordPath(const CDemoDoc& doc, const std::string& dataFolder) {
  if (!doc.path.empty()) return CompanionPath(doc.path);
  if (dataFolder.empty() || doc.title.empty()) return {};
  std::string path = dataFolder;
  if (path.back() != '/') path += '/';
  return path + doc.title + ".ini";
}

WeavingSession::WeavingSession(const CDemoDoc& doc, MediaBackend& media,
                               WeavingRegistry& registry, Prompt& prompt)
    : doc_(doc), registry_(registry), prompt_(prompt), walk_(doc), player_(media) {
  player_.onEmpty = [this](bool lastWasClip) { OnQueueEmpty(lastWasClip); };
  player_.onClipFailed = [this](const std::string& path) {
    // Said once per box: a whole missing library must not bury the weaver in messages.
    if (!clipFailureShown_) {
      clipFailureShown_ = true;
      prompt_.Message(kMissingClipMessage + path);
    }
    if (onClipFailed) onClipFailed(path);
  };
}

WeavingSession::~WeavingSession() {
  if (registry_.weaving_ == this) registry_.weaving_ = nullptr;
}

// A session that is already weaving may start again; only another session in the registry refuses
// it. The start clip leads to no step by itself: automatic_ is off, and after a clip OnQueueEmpty
// does nothing in manual mode.
bool WeavingSession::StartWeaving(int typedRow, int typedColor, int typedKnot) {
  if (registry_.weaving_ && registry_.weaving_ != this) {
    prompt_.Message(kOtherWeavingMessage);
    return false;
  }
  registry_.weaving_ = this;
  weaving_ = true;
  automatic_ = false;
  finished_ = false;
  walk_.Start(typedRow, typedColor, typedKnot);
  Changed();
  player_.Clear();
  player_.Queue(ClipItem(kClipStart));
  return true;
}

// The player is not cleared, so what is queued plays on; with weaving_ off its end leads to no
// further step or cue.
void WeavingSession::StopWeaving() {
  weaving_ = false;
  automatic_ = false;
  if (registry_.weaving_ == this) registry_.weaving_ = nullptr;
  Changed();
}

void WeavingSession::Step() {
  if (!weaving_) return;
  const bool moved = walk_.Step();
  WriteRecord();
  if (!moved) {
    // The end of the design: automatic stepping stops and the cue says so, once.
    finished_ = true;
    // Must be off before the cue is queued, or the cue's end would call Step again through
    // OnQueueEmpty.
    automatic_ = false;
    Changed();
    player_.Clear();
    player_.Queue(ClipItem(kClipCue));
    return;
  }
  finished_ = false;
  Changed();
  Speak();
}

void WeavingSession::Back() {
  if (!weaving_) return;
  // The step back is tried on a copy, so when there is nothing to go back to, the walk, the
  // display and the sound stay as they are.
  WeavingWalk back = walk_;
  if (!back.Back()) return;
  walk_ = back;
  finished_ = false;
  Changed();
  Speak();
}

void WeavingSession::SetAutomatic(bool on) {
  if (!weaving_ || on == automatic_) return;
  automatic_ = on;
  Changed();
  // Switching on moves to the next announcement at once, cutting off the one being spoken.
  // Switching off lets the current one finish, and its wait then ends with the cue.
  if (on) Step();
}

void WeavingSession::Speak() {
  player_.Clear();
  player_.Queue(AnnouncementItems(walk_.Position(), Timings()));
}

void WeavingSession::OnQueueEmpty(bool lastWasClip) {
  if (!weaving_) return;
  if (automatic_) {
    // Step queues the next announcement, whose end leads back here; the chain stops when Step
    // finds the end of the design and switches automatic_ off.
    Step();
  } else if (!lastWasClip) {
    // The cue is itself a clip, so when it ends lastWasClip is true and it is not repeated.
    player_.Queue(ClipItem(kClipCue));
  }
}

void WeavingSession::WriteRecord() {
  if (recordPath_.empty()) return;
  const WalkPosition& p = walk_.Position();
  recordWriter_.Post(recordPath_, {p.row, p.color, p.runStart, p.runEnd});
}

// The current row counts as unfinished, so at row 5 four rows are done; before the first row the
// result is held at 0.
int RowsDone(const WeavingWalk& walk, bool finished) {
  if (finished) return walk.Height();
  return std::max(0, walk.Position().row - 1);
}

// Adds up the waits only, and works on a copy of the walk so the session's own position does not
// move. The current row is stepped through because part of it is already done, while the rows
// after it are counted straight from the knots.
long long TimeLeftMs(const CDemoDoc& doc, const WeavingWalk& walk, const WeavingTimings& t) {
  long long left = 0;
  auto cost = [&t](const WalkPosition& p) -> long long {
    switch (p.announcement) {
      case Announcement::Run: return t.find + (long long)t.tie * (p.runEnd - p.runStart + 1);
      case Announcement::Color: return t.change;
      default: return 0;
    }
  };
  // The rest of the current row, step by step as the weaver will hear it.
  WeavingWalk rest = walk;
  const int row = walk.Position().row;
  while (rest.Step() && rest.Position().row == row) left += cost(rest.Position());
  // Whole rows above it: one colour change per colour, one find per run, one tie per knot.
  const int width = walk.Width();
  const int colors = walk.ColorCount();
  for (int r = std::max(row, 0) + 1; r <= walk.Height(); ++r) {
    std::set<int> seen;
    int previous = -1;
    for (int x = 0; x < width; ++x) {
      const int c = doc.GetKnot(x, r - 1) + 1;
      // A number beyond the design's colours costs nothing, but it breaks the run: the same colour
      // on both sides of it is found twice.
      if (c > colors) {
        previous = -1;
        continue;
      }
      seen.insert(c);
      left += t.tie;
      // With the default timings a row of colours 3, 3, 5 costs three ties (6000), two finds
      // (2000) and two colour changes (10000), 18000 ms in all.
      if (c != previous) left += t.find;
      previous = c;
    }
    left += (long long)t.change * (long long)seen.size();
  }
  return left;
}

}  // namespace nilgo
