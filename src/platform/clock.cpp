/*
 * Takes real time from steady_clock, which changes to the system time cannot shift.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>

uint64_t SteadyClock::NowMicros() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

// Blocks the calling thread, possibly longer than ms.
void SteadyClock::SleepMillis(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
