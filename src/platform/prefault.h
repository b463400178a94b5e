// Faulting in a large block that is about to be filled, on a thread of its
// own: the first write to each 4 KB page of fresh memory traps into the
// kernel, which on this kind of machine costs about 3 us a page (40 MB: 10,000
// pages, 30 ms). Done ahead on another core, the faults overlap the work that
// fills the block instead of adding to it. Only page tables change; the bytes
// are not touched, so the block may be written while this runs.
#pragma once
#include <atomic>
#include <cstddef>
#include <thread>

// The same at once, on the caller's thread, for the whole pages inside
// [p, p + lu); nothing where the system cannot do it. Threads that share
// the filling of a block can so share its faults.
void BelegeVor(void* p, size_t lu);

class TVorbelegung {
 public:
  TVorbelegung() = default;
  // Starts faulting in [p, p + lu) from its start; nothing for small blocks or
  // where the system cannot do it.
  TVorbelegung(void* p, size_t lu);
  // Stops at the next piece and waits for the thread.
  ~TVorbelegung();
  TVorbelegung(const TVorbelegung&) = delete;
  TVorbelegung& operator=(const TVorbelegung&) = delete;

  // Below this a block is left to fault as it is written (a thread costs more).
  static constexpr size_t cluAb = size_t{4} << 20;

 private:
  std::atomic<bool> boHalt_{false};
  std::thread t_;
};

// The same for a block written from its start whose end is not known (a text
// reserved for more than it will hold): the thread stays at most cluVoraus
// ahead of what the writer has written, so that pages never written are not
// made resident. The writer says how far it is with Geschrieben; the thread
// sleeps while it is far enough ahead.
class TVorlauf {
 public:
  TVorlauf(void* p, size_t lu);
  ~TVorlauf();
  TVorlauf(const TVorlauf&) = delete;
  TVorlauf& operator=(const TVorlauf&) = delete;

  static constexpr size_t cluVoraus = size_t{4} << 20;

  // The first lu bytes are written. Cheap: one store, and a wake only when
  // the thread has fallen within half its lead.
  void Geschrieben(size_t lu) {
    luGeschrieben_.store(lu, std::memory_order_relaxed);
    if (boLaeuft_ && lu + cluVoraus / 2 > luBelegt_.load(std::memory_order_relaxed)) luGeschrieben_.notify_one();
  }

 private:
  std::atomic<bool> boHalt_{false};
  std::atomic<size_t> luGeschrieben_{0}, luBelegt_{0};
  bool boLaeuft_ = false;
  std::thread t_;
};
