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

// The whole pages inside [p, p + lu): the pages at its ends may be shared with
// other data, which faulting in would not harm but need not be done.
struct TSeiten {
  uintptr_t luAnfang, luEnde;
};
TSeiten SeitenIn(void* p, size_t lu) {
  const auto lu0 = reinterpret_cast<uintptr_t>(p);
  return {(lu0 + cluSeite - 1) & ~(cluSeite - 1), (lu0 + lu) & ~(cluSeite - 1)};
}

}  // namespace

void BelegeVor(void* p, size_t lu) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  const auto [luAnfang, luEnde] = SeitenIn(p, lu);
  if (p != nullptr && luEnde > luAnfang)
    ::madvise(reinterpret_cast<void*>(luAnfang), luEnde - luAnfang, MADV_POPULATE_WRITE);
#else
  (void)p;
  (void)lu;
#endif
}

TVorbelegung::TVorbelegung(void* p, size_t lu) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  if (p == nullptr || lu < cluAb) return;
  const TSeiten seiten = SeitenIn(p, lu);
  try {
    t_ = std::thread([this, seiten] {
      const uintptr_t luEnde = seiten.luEnde;
      for (uintptr_t a = seiten.luAnfang; a < luEnde && !boHalt_.load(std::memory_order_relaxed); a += cluStueck) {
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

TVorlauf::TVorlauf(void* p, size_t lu) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  if (p == nullptr || lu < TVorbelegung::cluAb) return;
  const TSeiten seiten = SeitenIn(p, lu);
  const uintptr_t luBasis = reinterpret_cast<uintptr_t>(p);
  try {
    t_ = std::thread([this, seiten, luBasis] {
      const uintptr_t luEnde = seiten.luEnde;
      uintptr_t a = seiten.luAnfang;
      while (a < luEnde) {
        // Read before the halt: a stand that includes the destructor's bump shows its halt too.
        const size_t luStand = luGeschrieben_.load(std::memory_order_acquire);
        if (boHalt_.load(std::memory_order_relaxed)) return;
        if (a >= luBasis + luStand + cluVoraus) {  // far enough ahead: sleep until the writer moves on
          luGeschrieben_.wait(luStand, std::memory_order_acquire);
          continue;
        }
        const size_t n = std::min<uintptr_t>(cluStueck, luEnde - a);
        if (::madvise(reinterpret_cast<void*>(a), n, MADV_POPULATE_WRITE) != 0) return;
        a += n;
        luBelegt_.store(a - luBasis, std::memory_order_relaxed);
      }
    });
    boLaeuft_ = true;
  } catch (const std::system_error&) {
    // No thread to spare: the block faults as it is written.
  }
#else
  (void)p;
  (void)lu;
#endif
}

TVorlauf::~TVorlauf() {
  if (!boLaeuft_) return;
  boHalt_.store(true, std::memory_order_relaxed);
  luGeschrieben_.fetch_add(1, std::memory_order_release);  // out of its wait, and shows the halt
  luGeschrieben_.notify_one();
  t_.join();
}
