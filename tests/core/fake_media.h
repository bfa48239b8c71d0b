#pragma once
// Fakes of the clip player's seams: a clock whose time moves only when the test says, and a
// media backend whose clips have set lengths and finish when the test says (or when the clock
// has run through them).
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/weaving/media_backend.h"

namespace nilgo::testing {

class FakeClock : public Clock {
 public:
  long long now = 0;
  std::vector<int> started;  // the milliseconds of every timer started, in order

  void Start(int ms, std::function<void()> fire) override {
    started.push_back(ms);
    due_ = now + ms;
    fire_ = std::move(fire);
    armed_ = true;
  }
  void Stop() override { armed_ = false; }
  bool Armed() const { return armed_; }
  long long Due() const { return due_; }
  // Moves time to the timer's end and fires it.
  void FireTimer() {
    if (!armed_) return;
    now = std::max(now, due_);
    armed_ = false;
    auto fire = std::move(fire_);
    fire();
  }

 private:
  bool armed_ = false;
  long long due_ = 0;
  std::function<void()> fire_;
};

class FakeMedia : public MediaBackend {
 public:
  explicit FakeMedia(FakeClock& clock) : clock_(clock) {}

  struct Played {
    std::string path;
    long long at;  // the clock's time at the start
    bool operator==(const Played&) const = default;
  };
  // Lengths of the clip files that exist, by path; every other file is missing.
  std::map<std::string, int> lengths;
  // A clip that opens but then fails while playing.
  std::string breaksWhilePlaying;
  std::vector<Played> played;
  int closes = 0;

  bool Open(const std::string& path) override {
    auto it = lengths.find(path);
    if (it == lengths.end()) return false;
    open_ = path;
    length_ = it->second;
    return true;
  }
  int LengthMs() const override { return length_; }
  void Play(std::function<void(bool)> finished) override {
    played.push_back({open_, clock_.now});
    finished_ = std::move(finished);
    playing_ = true;
  }
  void Close() override {
    ++closes;
    playing_ = false;
  }
  bool Playing() const { return playing_; }
  // The playing clip plays to its end: the clock moves on by its length and the completion
  // arrives. Also delivers a completion after Close, as a media service may, to check that
  // the player ignores it.
  void FinishClip() {
    auto finished = finished_;
    const bool ok = open_ != breaksWhilePlaying;
    if (playing_) clock_.now += length_;
    if (finished) finished(ok);
  }
  // Runs the queue to its end: clips finish and timers fire in turn (at most `limit` events).
  void RunAll(int limit = 1000) {
    while (limit-- > 0) {
      if (playing_) FinishClip();
      else if (clock_.Armed()) clock_.FireTimer();
      else break;
    }
  }

 private:
  FakeClock& clock_;
  std::string open_;
  int length_ = 0;
  bool playing_ = false;
  std::function<void(bool)> finished_;
};

}  // namespace nilgo::testing
