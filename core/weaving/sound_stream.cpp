/*
 * Keeps the queue of sample blocks and silences on one frame axis and tracks three positions on
 * it: the end of what was appended, the next frame the device reads and the frame the listener has
 * heard. Append and Clear work at one end, Read and ReportPlayed at the other, all under one
 * mutex. The methods ending in Locked expect it to be held already. A device calls DeviceStart
 * before it reads and hands the returned Start back with each report. In clock pace the heard
 * position comes from elapsed time, and Read gives silence.
 */
#include "core/weaving/sound_stream.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace nilgo {

SoundStream::SoundStream(int rate, std::function<long long()> nowUs)
    : rate_(rate > 0 ? rate : 22050), nowUs_(std::move(nowUs)) {
  if (!nowUs_)
    nowUs_ = [] {
      return (long long)std::chrono::duration_cast<std::chrono::microseconds>(
                 std::chrono::steady_clock::now().time_since_epoch())
          .count();
    };
}

long long SoundStream::HeardLocked() const {
  if (!clock_) return heard_;
  // At 22050 frames a second, 2000000 microseconds since the base add 44100 frames.
  return clockBaseFrames_ + (nowUs_() - clockBaseUs_) * rate_ / 1000000;
}

SoundStream::Span SoundStream::AppendLocked(std::shared_ptr<const std::vector<float>> samples,
                                            long long frames) {
  // A stream that ran dry goes on from where it is read (or heard) now.
  const long long now = clock_ ? HeardLocked() : readPos_;
  const long long start = std::max(writeEnd_, now);
  writeEnd_ = start + std::max(0LL, frames);
  // At clock pace Read consumes nothing, so blocks already heard through are dropped here and the
  // read position is moved along.
  if (clock_) {
    while (!blocks_.empty() && blocks_.front().end <= now) blocks_.pop_front();
    readPos_ = std::max(readPos_, now);
  }
  if (frames > 0) blocks_.push_back({std::move(samples), start, writeEnd_});
  return {start - origin_, writeEnd_ - origin_};
}

SoundStream::Span SoundStream::Append(std::shared_ptr<const std::vector<float>> samples) {
  const long long frames = samples ? (long long)samples->size() : 0;
  std::lock_guard lock(mutex_);
  return AppendLocked(std::move(samples), frames);
}

SoundStream::Span SoundStream::AppendSilence(long long frames) {
  std::lock_guard lock(mutex_);
  return AppendLocked(nullptr, frames);
}

void SoundStream::Clear() {
  std::lock_guard lock(mutex_);
  const long long heard = HeardLocked();
  bool speechAhead = false;
  for (const Block& block : blocks_) speechAhead = speechAhead || (block.samples && block.end > heard);
  blocks_.clear();
  // Here the axis keeps running and only origin_ moves, so the device's start and epoch stay
  // valid. Pulling writeEnd_ back lets the next block start at the clock's position, or at
  // readPos_ behind what the device has already taken.
  if (clock_ || !speechAhead) {
    // Nothing the listener would still hear is lost by letting the device read on.
    origin_ = heard;
    writeEnd_ = std::min(writeEnd_, heard);
    return;
  }
  // Speech the device may hold must go: the axis restarts at 0, the new epoch makes reports from
  // the old start worthless, and Read gives silence until DeviceStart.
  ++epoch_;
  writeEnd_ = readPos_ = heard_ = origin_ = 0;
  restartWanted_ = true;
}

long long SoundStream::HeardFrames() const {
  std::lock_guard lock(mutex_);
  return HeardLocked() - origin_;
}

long long SoundStream::AheadFrames() const {
  std::lock_guard lock(mutex_);
  return std::max(0LL, writeEnd_ - HeardLocked());
}

unsigned SoundStream::Epoch() const {
  std::lock_guard lock(mutex_);
  return epoch_;
}

SoundStream::Start SoundStream::DeviceStart() {
  std::lock_guard lock(mutex_);
  restartWanted_ = false;
  // Whatever the last device read and never played is lost with its buffer: play it again
  // from what was heard.
  if (!clock_) readPos_ = std::min(readPos_, heard_);
  return {epoch_, readPos_};
}

void SoundStream::Read(float* out, long long frames) {
  std::lock_guard lock(mutex_);
  // Counted before the early return, so a device that is only given silence still shows that it is
  // asking.
  asked_ += frames;
  if (restartWanted_ || clock_) {
    std::memset(out, 0, size_t(frames) * sizeof(float));
    return;
  }
  const long long from = readPos_, to = readPos_ + frames;
  std::memset(out, 0, size_t(frames) * sizeof(float));
  for (const Block& block : blocks_) {
    // Blocks lie in ascending order, so none after this one can reach into the range.
    if (block.start >= to) break;
    if (!block.samples || block.end <= from) continue;
    // The overlap of block and request: reading 512 frames from 1000 with a block from 1200 to
    // 5000 copies its first 312 samples to out + 200.
    const long long a = std::max(from, block.start), b = std::min(to, block.end);
    std::memcpy(out + (a - from), block.samples->data() + (a - block.start),
                size_t(b - a) * sizeof(float));
  }
  readPos_ = to;
  while (!blocks_.empty() && blocks_.front().end <= heard_) blocks_.pop_front();
}

void SoundStream::ReportPlayed(const Start& start, long long frames) {
  std::lock_guard lock(mutex_);
  if (start.epoch != epoch_ || clock_ || restartWanted_) return;
  // The report counts from the device's own start. It can neither move the listener back nor pass
  // what was read.
  heard_ = std::max(heard_, std::min(start.frame + frames, readPos_));
}

long long SoundStream::FramesAsked() const {
  std::lock_guard lock(mutex_);
  return asked_;
}

bool SoundStream::RestartWanted() const {
  std::lock_guard lock(mutex_);
  return restartWanted_;
}

void SoundStream::SetClockPace(bool on) {
  std::lock_guard lock(mutex_);
  if (on == clock_) return;
  if (on) {
    clockBaseFrames_ = heard_;
    clockBaseUs_ = nowUs_();
  } else {
    // Must come before clock_ changes, since HeardLocked picks its source by that flag. The device
    // then has to start afresh from the frame the clock had reached.
    heard_ = HeardLocked();
    readPos_ = heard_;
    restartWanted_ = true;
  }
  clock_ = on;
}

bool SoundStream::ClockPace() const {
  std::lock_guard lock(mutex_);
  return clock_;
}

}  // namespace nilgo
