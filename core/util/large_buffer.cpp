#include "core/util/large_buffer.h"

#include <sys/mman.h>

namespace nilgo {

namespace {

constexpr uintptr_t kLargePage = uintptr_t(2) << 20;
// Below this a buffer holds too few large pages to be worth a system call.
constexpr size_t kWorthAsking = size_t(4) << 20;

}  // namespace

void AdviseLargePages(const void* data, size_t bytes) {
#ifdef MADV_HUGEPAGE
  if (bytes < kWorthAsking) return;
  const uintptr_t at = reinterpret_cast<uintptr_t>(data);
  const uintptr_t start = (at + kLargePage - 1) & ~(kLargePage - 1);
  const uintptr_t end = (at + bytes) & ~(kLargePage - 1);
  if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

}  // namespace nilgo
