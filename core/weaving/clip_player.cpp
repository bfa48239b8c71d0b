#include "core/weaving/clip_player.h"

#include <algorithm>

namespace nilgo {

CDlgPlay::~CDlgPlay() {
  // Nothing may call back into a player that is gone.
  ++generation_;
  if (current_ == Current::Clip) media_.Close();
  if (current_ == Current::Wait) clock_.Stop();
}

void CDlgPlay::Queue(const std::vector<QueueItem>& items) {
  queue_.insert(queue_.end(), items.begin(), items.end());
  if (Idle() && !starting_) StartNext();
}

void CDlgPlay::Clear() {
  ++generation_;
  if (current_ == Current::Clip) media_.Close();
  if (current_ == Current::Wait) clock_.Stop();
  current_ = Current::None;
  runningTotal_ = 0;
  queue_.clear();
}

void CDlgPlay::PrepareNextClip() {
  for (const QueueItem& item : queue_) {
    if (item.kind != QueueItem::Clip) return;  // a wait comes first: time enough later
    media_.Prepare(ClipPath(library_, item.value));
    return;
  }
}

void CDlgPlay::StartNext() {
  starting_ = true;
  while (Idle() && !queue_.empty()) {
    const QueueItem item = queue_.front();
    queue_.pop_front();
    const unsigned generation = ++generation_;
    if (item.kind == QueueItem::Wait) {
      current_ = Current::Wait;
      clock_.Start(std::max(0, item.value - runningTotal_), [this, generation] {
        if (generation != generation_ || current_ != Current::Wait) return;
        ItemDone(false);
      });
      break;
    }
    const std::string path = ClipPath(library_, item.value);
    if (!media_.Open(path)) {
      // A missing clip is skipped; the rest of the announcement still plays.
      if (onClipFailed) onClipFailed(path);
      if (generation != generation_) break;  // the report cleared or refilled the queue
      if (queue_.empty()) {
        starting_ = false;
        if (onEmpty) onEmpty(true);
        return;
      }
      continue;
    }
    runningTotal_ += media_.LengthMs();
    current_ = Current::Clip;
    media_.Play([this, generation, path](bool played) {
      if (generation != generation_ || current_ != Current::Clip) return;
      media_.Close();
      if (!played && onClipFailed) onClipFailed(path);
      ItemDone(true);
    });
    PrepareNextClip();
  }
  starting_ = false;
}

void CDlgPlay::ItemDone(bool wasClip) {
  current_ = Current::None;
  if (!queue_.empty()) {
    StartNext();
    return;
  }
  if (onEmpty) onEmpty(wasClip);
}

}  // namespace nilgo
