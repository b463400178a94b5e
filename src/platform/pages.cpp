#include "platform/pages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>

void GibSeitenZurueck(const char* p, size_t n) {
  static const uintptr_t iSeite = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t a = (reinterpret_cast<uintptr_t>(p) + iSeite - 1) & ~(iSeite - 1);
  const uintptr_t e = (reinterpret_cast<uintptr_t>(p) + n) & ~(iSeite - 1);
  if (e > a) madvise(reinterpret_cast<void*>(a), e - a, MADV_DONTNEED);
}
#else
void GibSeitenZurueck(const char*, size_t) {}
#endif
