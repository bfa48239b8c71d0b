#pragma once
// The clip player of an audio weaving box: a queue of clips and waits played one item at a
// time through the media backend and the clock. A wait counts from the start of its
// announcement: the player keeps the total length of the clips started since the queue was
// last cleared and waits only for what is left, so a long spoken number does not stretch the
// time the weaver has for the knots.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/weaving/media_backend.h"
#include "core/weaving/spoken_clips.h"

namespace nilgo {

class CDlgPlay {
 public:
  CDlgPlay(MediaBackend& media, Clock& clock) : media_(media), clock_(clock) {}
  ~CDlgPlay();
  CDlgPlay(const CDlgPlay&) = delete;
  CDlgPlay& operator=(const CDlgPlay&) = delete;

  // The folder of the clip files.
  void SetLibrary(std::string folder) { library_ = std::move(folder); }
  const std::string& Library() const { return library_; }

  // Appends items; an idle player starts the first at once.
  void Queue(const std::vector<QueueItem>& items);
  void Queue(QueueItem item) { Queue(std::vector<QueueItem>{item}); }
  // Stops the playing clip and the timer, forgets the queue and the running total. A
  // completion of the stopped clip that still arrives is ignored.
  void Clear();

  bool Idle() const { return current_ == Current::None; }
  size_t Pending() const { return queue_.size(); }
  int RunningTotal() const { return runningTotal_; }

  // The queue ran empty; lastWasClip tells whether its last item was a clip or a wait.
  std::function<void(bool lastWasClip)> onEmpty;
  // A clip file was missing or could not be played; it was skipped.
  std::function<void(const std::string& path)> onClipFailed;

 private:
  enum class Current { None, Clip, Wait };
  void StartNext();
  void ItemDone(bool wasClip);
  void PrepareNextClip();

  MediaBackend& media_;
  Clock& clock_;
  std::string library_;
  std::deque<QueueItem> queue_;
  Current current_ = Current::None;
  int runningTotal_ = 0;
  // Each started item gets a new number; a notification for an older number belongs to an
  // item that was cleared away and is ignored.
  unsigned generation_ = 0;
  // StartNext runs items that finish at once (missing clips) in a loop, not by recursion.
  bool starting_ = false;
};

}  // namespace nilgo
