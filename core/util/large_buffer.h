#pragma once
// Room for a buffer of many megabytes (a photograph's raster, a design file's bytes, a colour
// histogram) that is about to be written from end to end. Where the system lends large pages
// on request, the room asks for them: a 24-megapixel photograph then takes a few dozen page
// faults instead of tens of thousands, which on a virtual machine costs about as much as
// decoding it.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace nilgo {

// Asks for large pages on the whole large pages inside [data, data + bytes) when there are
// enough of them to be worth it; a hint, before the memory is first touched.
void AdviseLargePages(const void* data, size_t bytes);

// Like items.reserve(count), content kept, with large pages asked for on new room.
template <class T>
void ReserveLargeBuffer(std::vector<T>& items, size_t count) {
  if (items.capacity() >= count) return;
  std::vector<T> room;
  room.reserve(count);
  AdviseLargePages(room.data(), count * sizeof(T));
  room.insert(room.end(), items.begin(), items.end());
  items.swap(room);
}

}  // namespace nilgo
