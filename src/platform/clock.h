// Time service: the millisecond tick count the main loop, timed waits and the
// simulated box run on. Real time in the programs, a virtual clock in tests.
#pragma once
#include <cstdint>

class IClock {
 public:
  virtual ~IClock() = default;
  // Microseconds since an arbitrary start; never goes backwards.
  virtual uint64_t NowMicros() = 0;
  // Milliseconds since start, wrapping at 2^32 like the system tick count.
  uint32_t GetTickCount() { return static_cast<uint32_t>(NowMicros() / 1000u); }
  // Lets ms milliseconds pass; only for a bounded wait outside the event loop
  // (the close of the window waits for the box's stop report).
  virtual void SleepMillis(uint32_t ms) = 0;
};

// Monotonic wall clock.
class SteadyClock : public IClock {
 public:
  uint64_t NowMicros() override;
  void SleepMillis(uint32_t ms) override;
};

// A clock that only moves when told to; tests and benchmarks advance it.
class VirtualClock : public IClock {
 public:
  explicit VirtualClock(uint64_t startMicros = 0) : now_(startMicros) {}
  uint64_t NowMicros() override { return now_; }
  void SleepMillis(uint32_t ms) override { AdvanceMillis(ms); }
  void AdvanceMicros(uint64_t us) { now_ += us; }
  void AdvanceMillis(uint64_t ms) { now_ += ms * 1000u; }
  void SetMicros(uint64_t us) { if (us > now_) now_ = us; }

 private:
  uint64_t now_;
};
