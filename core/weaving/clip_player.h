#pragma once
// The clip player of an audio weaving box: a queue of clips and waits played through one
// stream of sound. Every item of an announcement goes into the stream at once, a clip as its
// samples and a wait as silence, so one clip follows another with nothing between them. A wait
// counts from the start of its announcement: the player keeps the total length of the clips
// queued since the queue was last cleared, and a wait is silence only for what is left, so a
// long spoken number does not stretch the time the weaver has for the knots. Which item is
// sounding, and when the queue runs empty, is read from what the stream reports as heard.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/weaving/media_backend.h"
#include "core/weaving/spoken_clips.h"

namespace nilgo {

class CDlgPlay {
 public:
  explicit CDlgPlay(MediaBackend& media) : media_(media) {}
  ~CDlgPlay();
  CDlgPlay(const CDlgPlay&) = delete;
  CDlgPlay& operator=(const CDlgPlay&) = delete;

  // The folder of the clip files; the backend reads them all here, once.
  void SetLibrary(std::string folder);
  const std::string& Library() const { return library_; }

  // Appends items to the stream behind what is queued.
  void Queue(const std::vector<QueueItem>& items);
  void Queue(QueueItem item) { Queue(std::vector<QueueItem>{item}); }
  // Appends a whole announcement behind what is queued, without cutting it short: its waits
  // count from its own start, which is where the one before it ends. A reading played from
  // start to end goes into the stream this way, with nothing between its announcements.
  void QueueNext(const std::vector<QueueItem>& announcement);
  // Silences the stream at once and forgets the queue and the running total.
  void Clear();

  // Nothing queued is still to be heard.
  bool Idle() const { return items_.empty(); }
  // Items not yet heard to their end.
  size_t Pending() const { return items_.size(); }
  // The lengths of the clips heard to start since the queue was last cleared.
  int RunningTotal() const;

  // The queue ran empty; lastWasClip tells whether its last item was a clip or a wait.
  std::function<void(bool lastWasClip)> onEmpty;
  // A clip file was missing or could not be decoded; it was skipped.
  std::function<void(const std::string& path)> onClipFailed;

 private:
  struct Item {
    QueueItem::Kind kind;
    MediaBackend::Placed placed;
  };
  void WaitForFront();
  void Heard(unsigned generation);

  MediaBackend& media_;
  std::string library_;
  std::deque<Item> items_;  // in the stream, not yet heard to their end
  int queuedClipTotal_ = 0;  // lengths of the clips queued since the last clear
  int heardClipTotal_ = 0;   // of those, the clips already heard to their end
  bool lastWasClip_ = true;
  // Each clear gets a new number; a report for an older number belongs to a cleared queue.
  unsigned generation_ = 0;
};

}  // namespace nilgo
