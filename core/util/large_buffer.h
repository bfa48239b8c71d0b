#pragma once
// Room for a buffer of many megabytes (a photograph's raster, a design file's bytes, a colour
// histogram) that is about to be written from end to end. Where the system lends large pages
// on request, the room asks for them: a 24-megapixel photograph then takes a few dozen page
// faults instead of tens of thousands, which on a virtual machine costs about as much as
// decoding it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>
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

// A fixed array of zeros of a plain type, for tables far larger than what is written in them
// (a histogram of every possible colour). Memory fresh from the system is zero already, so only
// the pages written to are ever touched, and a large one asks for large pages.
template <class T>
class ZeroedArray {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  explicit ZeroedArray(size_t count)
      : items_(static_cast<T*>(std::calloc(count ? count : 1, sizeof(T)))), count_(count) {
    if (items_ == nullptr) throw std::bad_alloc();
    AdviseLargePages(items_, count * sizeof(T));
  }
  ~ZeroedArray() { std::free(items_); }
  ZeroedArray(const ZeroedArray&) = delete;
  ZeroedArray& operator=(const ZeroedArray&) = delete;

  T& operator[](size_t i) { return items_[i]; }
  const T& operator[](size_t i) const { return items_[i]; }
  size_t size() const { return count_; }

 private:
  T* items_;
  size_t count_;
};

}  // namespace nilgo
