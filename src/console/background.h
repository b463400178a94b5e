// Long work of a load kept off the window's thread: a function that touches no
// control (reading a file, checking or converting a text) runs on a worker
// thread while the window handles its events every 10 ms, so that it keeps
// painting and answering keys. Without a window ProcessEvents does nothing, so
// the caller simply waits for the worker.
#pragma once
#include <chrono>
#include <future>
#include <utility>

#include "platform/services.h"

template <class F>
auto ImHintergrund(ISystem& system, F&& fn) -> decltype(fn()) {
  auto f = std::async(std::launch::async, std::forward<F>(fn));
  while (f.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) system.ProcessEvents();
  return f.get();
}
