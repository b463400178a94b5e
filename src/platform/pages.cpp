/*
 * Gives resident pages and free heap memory back to Linux, and makes a buffer's pages resident
 * just ahead of its writer. What madvise returns is ignored, so callers never learn of a refusal.
 * Elsewhere the same functions do nothing.
 */
#include "platform/pages.h"

#include <algorithm>
#include <cstdint>

#if defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

void GibSeitenZurueck(const char* p, size_t n) {
  static const uintptr_t iSeite = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  // The start rounds up and the end down: with 4096-byte pages, p = 5000 and n = 10000 give 8192
  // to 12288, one page.
  const uintptr_t a = (reinterpret_cast<uintptr_t>(p) + iSeite - 1) & ~(iSeite - 1);
  const uintptr_t e = (reinterpret_cast<uintptr_t>(p) + n) & ~(iSeite - 1);
  if (e > a) madvise(reinterpret_cast<void*>(a), e - a, MADV_DONTNEED);
}

void GibFreienSpeicherZurueck() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

void TSeitenVoraus::Bis(const void* pAnfang, size_t nBytes, size_t nKapazitaet) {
#ifdef MADV_POPULATE_WRITE
  constexpr int ciVorbelegen = MADV_POPULATE_WRITE;
#else
  constexpr int ciVorbelegen = 23;  // its value in every Linux that has it
#endif
  constexpr size_t ciSchritt = size_t{1} << 20;
  static const uintptr_t iSeite = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  if (pAnfang != pAnfang_) pAnfang_ = pAnfang, nBelegt_ = 0;
  if (nBytes <= nBelegt_) return;
  // The extra mebibyte lets the following calls return at the check above until the writer has
  // used it up.
  const size_t nZiel = std::min(nBytes + ciSchritt, nKapazitaet);
  // Whole pages only: the first and last may hold other data.
  const auto a = reinterpret_cast<uintptr_t>(pAnfang);
  const uintptr_t von = (a + nBelegt_ + iSeite - 1) & ~(iSeite - 1), bis = (a + nZiel) & ~(iSeite - 1);
  if (bis > von) madvise(reinterpret_cast<void*>(von), bis - von, ciVorbelegen);  // refused: the pages just fault
  nBelegt_ = nZiel;
}
#else
void GibSeitenZurueck(const char*, size_t) {}
void GibFreienSpeicherZurueck() {}
void TSeitenVoraus::Bis(const void*, size_t, size_t) {}
#endif
