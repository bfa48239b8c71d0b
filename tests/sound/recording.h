#pragma once
// Where the sound of a reference lies in a recording of it. The recording starts earlier and
// passes through the sound server's resampling, so the two are aligned by their sound itself:
// first the whole recording's lag behind the reference, then, for each onset of the reference,
// the small shift that best matches a short window after it.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace nilgo::testing {

// Normalised correlation of a[0..n) with b[0..n); 0 when either is silent.
inline double Correlation(const float* a, const float* b, long long n) {
  double ab = 0, aa = 0, bb = 0;
  for (long long i = 0; i < n; ++i) {
    ab += double(a[i]) * b[i];
    aa += double(a[i]) * a[i];
    bb += double(b[i]) * b[i];
  }
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}

// The mean loudness of each block of `block` samples.
inline std::vector<float> Envelope(const std::vector<float>& samples, int block) {
  std::vector<float> env(samples.size() / size_t(block));
  for (size_t k = 0; k < env.size(); ++k) {
    float sum = 0;
    for (int i = 0; i < block; ++i) sum += std::fabs(samples[k * size_t(block) + size_t(i)]);
    env[k] = sum / float(block);
  }
  return env;
}

// The number of samples by which rec lags behind ref (at most maxLagMs), found on 1 ms
// envelopes over the first seconds and then to the sample.
inline long long RecordingLag(const std::vector<float>& ref, const std::vector<float>& rec,
                              int rate, int maxLagMs = 5000) {
  const int block = rate / 1000;
  const std::vector<float> er = Envelope(ref, block), ec = Envelope(rec, block);
  const long long span = std::min<long long>((long long)er.size(), 4000);
  long long best = 0;
  double bestCorr = -1;
  for (long long lag = 0; lag <= maxLagMs && lag + span <= (long long)ec.size(); ++lag) {
    const double c = Correlation(er.data(), ec.data() + lag, span);
    if (c > bestCorr) bestCorr = c, best = lag;
  }
  const long long coarse = best * block;
  const long long window = std::min<long long>((long long)ref.size(), rate);
  long long fine = coarse;
  bestCorr = -1;
  for (long long lag = std::max(0LL, coarse - 3 * block); lag <= coarse + 3 * block; ++lag) {
    if (lag + window > (long long)rec.size()) break;
    const double c = Correlation(ref.data(), rec.data() + lag, window);
    if (c > bestCorr) bestCorr = c, fine = lag;
  }
  return fine;
}

struct OnsetMatch {
  double shiftMs = 0;       // later (+) or earlier (-) in the recording than the lag says
  double correlation = 0;   // how well the window matched there
};

// The shift of the sound that starts at ref[onset] in rec, searched within +-searchMs of the
// recording's lag, over a window of windowMs.
inline OnsetMatch MatchOnset(const std::vector<float>& ref, const std::vector<float>& rec,
                             long long onset, long long lag, int rate, int windowMs = 80,
                             int searchMs = 25) {
  OnsetMatch match;
  const long long window = std::min<long long>((long long)ref.size() - onset, rate * windowMs / 1000);
  const long long search = rate * searchMs / 1000;
  if (window <= 0) return match;
  match.correlation = -1;
  for (long long d = -search; d <= search; ++d) {
    const long long at = onset + lag + d;
    if (at < 0 || at + window > (long long)rec.size()) continue;
    const double c = Correlation(ref.data() + onset, rec.data() + at, window);
    if (c > match.correlation) {
      match.correlation = c;
      match.shiftMs = double(d) * 1000.0 / rate;
    }
  }
  return match;
}

// The stretches of sound, [start, end) in samples, separated by at least minGapMs of samples
// quieter than threshold.
inline std::vector<std::pair<long long, long long>> SoundStretches(const std::vector<float>& s,
                                                                   int rate, float threshold,
                                                                   int minGapMs) {
  std::vector<std::pair<long long, long long>> stretches;
  const long long minGap = (long long)rate * minGapMs / 1000;
  long long start = -1, lastLoud = -1;
  for (long long i = 0; i < (long long)s.size(); ++i) {
    if (std::fabs(s[size_t(i)]) < threshold) continue;
    if (start >= 0 && i - lastLoud > minGap) {
      stretches.push_back({start, lastLoud + 1});
      start = -1;
    }
    if (start < 0) start = i;
    lastLoud = i;
  }
  if (start >= 0) stretches.push_back({start, lastLoud + 1});
  return stretches;
}

}  // namespace nilgo::testing
