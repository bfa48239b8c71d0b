#pragma once
// The rules of an audio weaving box without its window: weaving on and off, the step forward
// (by hand or automatically each time the queue runs empty), the step back, what is spoken,
// the cue after a wait when stepping by hand, the end of the design, the one-design-at-a-time
// rule and the position record "WEAVING" in the design's companion file.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "core/util/prompt.h"
#include "core/weaving/clip_player.h"
#include "core/weaving/weaving_walk.h"

namespace nilgo {

inline constexpr char kOtherWeavingMessage[] = "بافت ديگري در حال اجراست !";
inline constexpr char kMissingClipMessage[] =
    "فایل صدای زیر پیدا نشد یا پخش نشد و از آن گذشتیم؛ پوشه صداها را بازبینی کنید:\n";

class WeavingSession;

// Which design is being woven: one per program, shared by every box, so that only one design
// speaks at a time.
class WeavingRegistry {
 public:
  const WeavingSession* Weaving() const { return weaving_; }

 private:
  friend class WeavingSession;
  const WeavingSession* weaving_ = nullptr;
};

// The position record: row, colour and run as the box last showed them after a forward step.
struct WeavingRecord {
  int row = 0, color = 0, runStart = 0, runEnd = 0;
  bool operator==(const WeavingRecord&) const = default;
};
// Missing file or keys read as 0.
WeavingRecord ReadWeavingRecord(const std::string& companionPath);
// The four keys in one replacement of the file, so a reader never finds a new row beside an
// old run. False with error when the file could not be read or written (it is then unchanged).
bool WriteWeavingRecord(const std::string& companionPath, const WeavingRecord& record,
                        std::string& error);

// Writes position records on a thread of its own, so a step never waits for the disk. Only the
// newest record still to be written counts: a record overtaken by a later step is never
// written, and each write replaces the whole section at once.
class WeavingRecordWriter {
 public:
  WeavingRecordWriter() = default;
  // Writes what is still pending before it goes.
  ~WeavingRecordWriter();
  WeavingRecordWriter(const WeavingRecordWriter&) = delete;
  WeavingRecordWriter& operator=(const WeavingRecordWriter&) = delete;
  void Post(const std::string& path, const WeavingRecord& record);
  // Returns once every record posted so far is on the disk (or failed).
  void Flush();
  // The reason the last write failed; empty after a write that succeeded.
  std::string LastError() const;

 private:
  void Run();
  mutable std::mutex mutex_;
  std::condition_variable wake_, written_;
  std::optional<std::pair<std::string, WeavingRecord>> next_;
  bool writing_ = false, stopping_ = false;
  std::string lastError_;
  std::thread thread_;
};
// The file that holds the design's record: its companion file; a design that has no file yet
// keeps it in dataFolder under the design's title.
std::string WeavingRecordPath(const CDemoDoc& doc, const std::string& dataFolder);

class WeavingSession {
 public:
  WeavingSession(const CDemoDoc& doc, MediaBackend& media, WeavingRegistry& registry,
                 Prompt& prompt);
  ~WeavingSession();
  WeavingSession(const WeavingSession&) = delete;
  WeavingSession& operator=(const WeavingSession&) = delete;

  void SetLibrary(const std::string& folder) { player_.SetLibrary(folder); }
  // Where the position record is written; nothing is written while empty.
  void SetRecordPath(std::string path) { recordPath_ = std::move(path); }
  const std::string& RecordPath() const { return recordPath_; }
  // Waits until the records of the steps so far are written.
  void FlushRecord() { recordWriter_.Flush(); }
  // The timings are read each time they are needed, so a typed change counts at once.
  void SetTimingSource(std::function<WeavingTimings()> source) { timings_ = std::move(source); }
  WeavingTimings Timings() const { return timings_ ? timings_() : WeavingTimings{}; }

  // Weaving starts from the typed fields (0 for empty ones). False, with the message, when
  // another design is being woven.
  bool StartWeaving(int typedRow, int typedColor, int typedKnot);
  // Ends weaving and automatic stepping; what is playing finishes.
  void StopWeaving();
  // One step forward (">>", the space bar, or automatic).
  void Step();
  // The previous run of the colour, spoken; nothing at the colour's first run.
  void Back();
  // "شروع" (on: one step at once, then a step whenever the queue runs empty) and "توقف".
  void SetAutomatic(bool on);

  bool IsWeaving() const { return weaving_; }
  bool IsAutomatic() const { return automatic_; }
  // The last step found nothing further: the design is woven to its end.
  bool IsFinished() const { return finished_; }
  const WalkPosition& Position() const { return walk_.Position(); }
  const WeavingWalk& Walk() const { return walk_; }
  CDlgPlay& Player() { return player_; }

  // The display must show the position again (after every move and mode change).
  std::function<void()> onChanged;
  // A clip was skipped because its file is missing or broken (the path, each time).
  std::function<void(const std::string& path)> onClipFailed;

 private:
  void Speak();
  void OnQueueEmpty(bool lastWasClip);
  void WriteRecord();
  void Changed() const {
    if (onChanged) onChanged();
  }

  const CDemoDoc& doc_;
  WeavingRegistry& registry_;
  Prompt& prompt_;
  WeavingWalk walk_;
  CDlgPlay player_;
  std::function<WeavingTimings()> timings_;
  std::string recordPath_;
  WeavingRecordWriter recordWriter_;
  bool weaving_ = false;
  bool automatic_ = false;
  bool finished_ = false;
  bool clipFailureShown_ = false;
};

// Rows woven before the current one (all of them once the design is finished).
int RowsDone(const WeavingWalk& walk, bool finished);
// What is left of the design at the typed timings, in milliseconds: the waits of every run and
// colour after the current position.
long long TimeLeftMs(const CDemoDoc& doc, const WeavingWalk& walk, const WeavingTimings& timings);

}  // namespace nilgo
