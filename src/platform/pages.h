// Memory pages given back while a buffer is still held: a big text read once
// from front to back (a file being converted) need not stay resident behind
// the reader. And pages made resident ahead of a writer: on the virtual
// machines this runs on a page costs about 4 us at its first write, one fault
// each (a 70 MB job text is 17,000 of them); made resident in one call a
// mebibyte at a time it costs a few per cent less (45 MB: 30.2 ms against
// 31.6 ms faulted page by page).
#pragma once
#include <cstddef>

// The whole pages inside [p, p + n) go back to the system; they read as zeros
// afterwards and take memory again only when written. The bytes there must
// not be needed any more. Where the system has no such call, nothing happens.
void GibSeitenZurueck(const char* p, size_t n);

// Memory the allocator holds free goes back to the system. After a big job
// is dropped or loaded, its temporaries (the file's text, the previews'
// copies) stay resident otherwise: glibc raises its threshold for own
// mappings to the size of the largest block freed (a 30 MB text) and then
// keeps freed blocks below it in its heaps. Takes about a millisecond.
void GibFreienSpeicherZurueck();

// Follows one buffer as it is written from its start: Bis makes its room
// resident up to a mebibyte past the bytes about to be written, within its
// capacity; a buffer that moved (grown elsewhere) is followed from its new
// start. Where the system has no such call (Linux before 5.14), the pages
// fault as before.
class TSeitenVoraus {
 public:
  void Bis(const void* pAnfang, size_t nBytes, size_t nKapazitaet);

 private:
  const void* pAnfang_ = nullptr;
  size_t nBelegt_ = 0;
};
