#pragma once
// Room for a buffer of many megabytes (a photograph's raster, a design file's bytes) that is
// about to be written from end to end. Where the system lends large pages on request, the
// room asks for them: a 24-megapixel photograph then takes a few dozen page faults instead of
// tens of thousands, which on a virtual machine costs about as much as decoding it.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace nilgo {

// Like bytes.reserve(size), content kept, and asks for large pages on new room that is large.
void ReserveLargeBuffer(std::vector<uint8_t>& bytes, size_t size);

}  // namespace nilgo
