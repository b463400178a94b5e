// Memory pages given back while a buffer is still held: a big text read once
// from front to back (a file being converted) need not stay resident behind
// the reader.
#pragma once
#include <cstddef>

// The whole pages inside [p, p + n) go back to the system; they read as zeros
// afterwards and take memory again only when written. The bytes there must
// not be needed any more. Where the system has no such call, nothing happens.
void GibSeitenZurueck(const char* p, size_t n);
