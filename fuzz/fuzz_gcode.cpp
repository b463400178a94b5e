// libFuzzer main: every finding of the entry function is a crash.
#include <cstdio>
#include <cstdlib>

#include "fuzz/targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pDaten, size_t iLaenge) {
  const std::string sFehler = FuzzGcode(pDaten, iLaenge);
  if (!sFehler.empty()) {
    std::fprintf(stderr, "FuzzGcode: %s\n", sFehler.c_str());
    std::abort();
  }
  return 0;
}
