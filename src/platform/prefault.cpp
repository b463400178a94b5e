#include "platform/prefault.h"

#include <algorithm>
#include <cstdint>
#include <system_error>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

// Pieces of 1 MB: a stop waits for one piece at most (about 1 ms).
constexpr size_t cluStueck = size_t{1} << 20;
constexpr uintptr_t cluSeite = 4096;

}  // namespace

TVorbelegung::TVorbelegung(void* p, size_t lu) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  if (p == nullptr || lu < cluAb) return;
  // Whole pages inside the block only: the pages at its ends may be shared
  // with other data, which faulting in would not harm but need not be done.
  const uintptr_t luAnfang = (reinterpret_cast<uintptr_t>(p) + cluSeite - 1) & ~(cluSeite - 1);
  const uintptr_t luEnde = (reinterpret_cast<uintptr_t>(p) + lu) & ~(cluSeite - 1);
  try {
    t_ = std::thread([this, luAnfang, luEnde] {
      for (uintptr_t a = luAnfang; a < luEnde && !boHalt_.load(std::memory_order_relaxed); a += cluStueck) {
        const size_t n = std::min<uintptr_t>(cluStueck, luEnde - a);
        // Older kernels refuse the advice (EINVAL): the block then faults as it is written.
        if (::madvise(reinterpret_cast<void*>(a), n, MADV_POPULATE_WRITE) != 0) return;
      }
    });
  } catch (const std::system_error&) {
    // No thread to spare: the block faults as it is written.
  }
#else
  (void)p;
  (void)lu;
#endif
}

TVorbelegung::~TVorbelegung() {
  boHalt_.store(true, std::memory_order_relaxed);
  if (t_.joinable()) t_.join();
}
