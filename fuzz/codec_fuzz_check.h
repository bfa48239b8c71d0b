// The check every codec target makes: a refusal gives its reason, an acceptance gives frames that
// are valid, and every knot of every frame is read so the sanitizers see each byte the reader
// wrote.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/imaging/codecs/codec_registry.h"

namespace nilgo {

inline int FuzzCodecRead(const ImageCodec& codec, const uint8_t* data, size_t size) {
  std::vector<DesignImage> frames;
  std::string error;
  const bool ok = codec.Read(std::span<const uint8_t>(data, size), frames, error);
  if (!ok && error.empty()) __builtin_trap();
  if (ok && frames.empty()) __builtin_trap();
  unsigned sum = 0;
  for (const DesignImage& image : frames) {
    if (ok && !image.IsValid()) __builtin_trap();
    for (int y = 0; y < image.GetHeight(); ++y) {
      const uint8_t* row = image.RawRow(y);
      for (size_t i = 0; i < image.Stride(); ++i) sum += row[i];
    }
  }
  volatile unsigned sink = sum;
  (void)sink;
  return 0;
}

}  // namespace nilgo
