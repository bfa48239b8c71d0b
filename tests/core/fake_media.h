#pragma once
// A fake of the clip player's seam: a stream of sound whose time moves only when the test says.
// Clips have set lengths; what is appended starts where the stream ends, or where the listener
// is when the stream has run dry; a clip counts as played once the listener reaches its start.
#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/weaving/media_backend.h"

namespace nilgo::testing {

// The time of the fake stream, in milliseconds.
struct FakeClock {
  long long now = 0;
};

class FakeMedia : public MediaBackend {
 public:
  explicit FakeMedia(FakeClock& clock) : clock_(clock) {}

  struct Played {
    std::string path;
    long long at;  // the clock's time when the listener reached its start
    bool operator==(const Played&) const = default;
  };
  // Lengths of the clip files that exist, by path; every other file is missing.
  std::map<std::string, int> lengths;
  std::vector<Played> played;
  std::vector<int> silences;  // every silence appended, in milliseconds
  std::vector<std::string> libraries;  // every folder the player was pointed at
  int clears = 0;

  void UseLibrary(const std::string& folder) override { libraries.push_back(folder); }
  Placed AppendClip(const std::string& path) override {
    auto it = lengths.find(path);
    if (it == lengths.end()) return {};
    const Placed placed = Place(it->second);
    waiting_.push_back({path, placed.start});
    Reach();
    return placed;
  }
  Placed AppendSilence(int ms) override {
    silences.push_back(ms);
    return Place(ms);
  }
  void Clear() override {
    ++clears;
    epochStart_ = clock_.now;
    end_ = 0;
    waiting_.clear();
    heard_ = nullptr;
  }
  long long HeardMs() const override { return clock_.now - epochStart_; }
  void WhenHeard(long long ms, std::function<void()> heard) override {
    due_ = ms;
    heard_ = std::move(heard);
  }

  // Something appended is still to be heard.
  bool Playing() const { return HeardMs() < end_; }
  bool Waiting() const { return bool(heard_); }
  // Moves time on to what the player waits for and tells it.
  bool Advance() {
    if (!heard_) return false;
    clock_.now = std::max(clock_.now, epochStart_ + due_);
    Reach();
    auto heard = std::move(heard_);
    heard_ = nullptr;
    heard();
    return true;
  }
  // Runs the stream to its end: every wait of the player is met in turn (at most `limit`).
  void RunAll(int limit = 1000) {
    while (limit-- > 0 && Advance()) {
    }
  }

 private:
  Placed Place(int ms) {
    const long long start = std::max(end_, HeardMs());
    end_ = start + std::max(0, ms);
    return {start, end_};
  }
  // Clips whose start the listener has reached are played.
  void Reach() {
    while (!waiting_.empty() && waiting_.front().at <= HeardMs()) {
      played.push_back({waiting_.front().path, epochStart_ + waiting_.front().at});
      waiting_.pop_front();
    }
  }

  FakeClock& clock_;
  long long epochStart_ = 0, end_ = 0, due_ = 0;
  std::deque<Played> waiting_;  // `at` in stream time
  std::function<void()> heard_;
};

}  // namespace nilgo::testing
