/*
 * Queues clips and silences on a media backend and reports when the last of them has been heard.
 * Queue appends items and asks for a callback at the end of the front one; Heard drops what has
 * finished, then waits for the next or calls onEmpty. Clear raises generation_, which makes
 * callbacks requested earlier do nothing.
 */
#include "core/weaving/clip_player.h"

#include <algorithm>

namespace nilgo {

CDlgPlay::~CDlgPlay() {
  // Nothing may call back into a player that is gone.
  media_.WhenHeard(0, nullptr);
}

void CDlgPlay::SetLibrary(std::string folder) {
  library_ = std::move(folder);
  media_.UseLibrary(library_);
}

void CDlgPlay::Queue(const std::vector<QueueItem>& items) {
  if (items.empty()) return;
  const unsigned generation = generation_;
  for (const QueueItem& item : items) {
    lastWasClip_ = item.kind == QueueItem::Clip;
    if (item.kind == QueueItem::Wait) {
      // A wait counts from the start of its announcement, so clips already queued use it up: 1000
      // after 600 ms of clips adds 400 ms of silence, and after 1200 ms adds none.
      items_.push_back({QueueItem::Wait, media_.AppendSilence(std::max(0, item.value - queuedClipTotal_))});
      continue;
    }
    const std::string path = ClipPath(library_, item.value);
    const MediaBackend::Placed placed = media_.AppendClip(path);
    if (!placed.Ok()) {
      // A missing clip is skipped; the rest of the announcement still plays.
      if (onClipFailed) onClipFailed(path);
      if (generation != generation_) return;  // the report cleared the queue
      continue;
    }
    queuedClipTotal_ += int(placed.end - placed.start);
    items_.push_back({QueueItem::Clip, placed});
  }
  // Reached when no clip could be placed and nothing older is pending; no callback would come, so
  // the end is reported here.
  if (items_.empty()) {
    if (onEmpty) onEmpty(lastWasClip_);
    return;
  }
  WaitForFront();
}

void CDlgPlay::QueueNext(const std::vector<QueueItem>& announcement) {
  // Restarts the count for waits only; items still playing and the heard total stay.
  queuedClipTotal_ = 0;
  Queue(announcement);
}

void CDlgPlay::Clear() {
  ++generation_;
  media_.Clear();
  items_.clear();
  queuedClipTotal_ = heardClipTotal_ = 0;
}

// A clip counts in full as soon as it starts, and silences never count.
int CDlgPlay::RunningTotal() const {
  const long long heard = media_.HeardMs();
  int total = heardClipTotal_;
  for (const Item& item : items_)
    if (item.kind == QueueItem::Clip && item.placed.start <= heard)
      total += int(item.placed.end - item.placed.start);
  return total;
}

void CDlgPlay::WaitForFront() {
  const unsigned generation = generation_;
  media_.WhenHeard(items_.front().placed.end, [this, generation] { Heard(generation); });
}

void CDlgPlay::Heard(unsigned generation) {
  if (generation != generation_) return;
  const long long heard = media_.HeardMs();
  // One callback may cover several items, so everything that ended by now is dropped.
  while (!items_.empty() && items_.front().placed.end <= heard) {
    if (items_.front().kind == QueueItem::Clip)
      heardClipTotal_ += int(items_.front().placed.end - items_.front().placed.start);
    items_.pop_front();
  }
  if (!items_.empty()) {
    WaitForFront();
    return;
  }
  if (onEmpty) onEmpty(lastWasClip_);
}

}  // namespace nilgo
