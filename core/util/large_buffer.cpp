#include "core/util/large_buffer.h"

#include <sys/mman.h>

namespace nilgo {

namespace {

constexpr uintptr_t kLargePage = uintptr_t(2) << 20;
// Below this a buffer holds too few large pages to be worth a system call.
constexpr size_t kWorthAsking = size_t(8) << 20;

}  // namespace

void ReserveLargeBuffer(std::vector<uint8_t>& bytes, size_t size) {
  if (bytes.capacity() >= size) return;
  std::vector<uint8_t> room;
  room.reserve(size);
#ifdef MADV_HUGEPAGE
  if (size >= kWorthAsking) {
    // Only whole large pages inside the allocation, before any of it is touched; the advice is
    // a hint the system may ignore.
    const uintptr_t at = reinterpret_cast<uintptr_t>(room.data());
    const uintptr_t start = (at + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t end = (at + size) & ~(kLargePage - 1);
    if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
  }
#endif
  room.insert(room.end(), bytes.begin(), bytes.end());
  bytes.swap(room);
}

}  // namespace nilgo
