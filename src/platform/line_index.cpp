#include "platform/line_index.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// 0xFF for the bytes that count: the mask for bytes 0 .. m starts at 63 - m
// (at 64 for none).
struct TMasken {
  uint8_t a[2 * 64];
  constexpr TMasken() : a{} {
    for (int i = 0; i < 64; ++i) a[i] = 0xFF;
  }
};
constexpr TMasken ccMasken;

#if defined(__SSE2__)
inline __m128i Lade(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline uint32_t iSummeDerLanes(__m128i s) {
  return static_cast<uint32_t>(_mm_cvtsi128_si32(s) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(s, s)));
}
#endif
}  // namespace

uint32_t TLineIndex::iSummeHalb(const uint8_t* a, size_t k) {
#if defined(__SSE2__)
  // Line j is in byte j / 2: the low halves of bytes 0 .. k / 2 and the high
  // halves of bytes 0 .. (k - 1) / 2 count; psadbw sums bytes into two lanes.
  const uint8_t* mLo = ccMasken.a + (ciBlock - 1 - k / 2);
  const uint8_t* mHi = ccMasken.a + (ciBlock - (k + 1) / 2);
  const __m128i z = _mm_setzero_si128(), lo4 = _mm_set1_epi8(0x0F);
  __m128i s = z;
  for (int i = 0; i < 32; i += 16) {
    const __m128i v = Lade(a + i);
    const __m128i lo = _mm_and_si128(_mm_and_si128(v, lo4), Lade(mLo + i));
    const __m128i hi = _mm_and_si128(_mm_and_si128(_mm_srli_epi16(v, 4), lo4), Lade(mHi + i));
    s = _mm_add_epi64(s, _mm_add_epi64(_mm_sad_epu8(lo, z), _mm_sad_epu8(hi, z)));
  }
  return iSummeDerLanes(s);
#else
  uint32_t s = 0;
  for (size_t j = 1; j <= k; ++j) s += (a[j / 2] >> (4 * (j & 1))) & 0xF;
  return s;
#endif
}

uint32_t TLineIndex::iSummeByte(const uint8_t* a, size_t k) {
#if defined(__SSE2__)
  const uint8_t* m = ccMasken.a + (ciBlock - 1 - k);
  const __m128i z = _mm_setzero_si128();
  __m128i s = z;
  for (int i = 0; i < 64; i += 16) s = _mm_add_epi64(s, _mm_sad_epu8(_mm_and_si128(Lade(a + i), Lade(m + i)), z));
  return iSummeDerLanes(s);
#else
  uint32_t s = 0;
  for (size_t j = 1; j <= k; ++j) s += a[j];
  return s;
#endif
}

// A block's first line, or a line too long for its block's kind: the block
// turns wider (half-bytes to bytes in place, or its starts in full, which
// gives its lengths' room back).
void TLineIndex::PushSelten(uint32_t iStart, size_t k, uint32_t d) {
  if (k == 0) {
    // Half-bytes first; kept in full at once where a length's place would
    // pass its field (a text of a thousand million lines).
    if (aLaengen_.size() + ciBlock < ciByte) {
      aBlocks_.push_back(TBlock{iStart, static_cast<uint32_t>(aLaengen_.size())});
      aLaengen_.resize(aLaengen_.size() + ciBlock / 2);
    } else {
      aBlocks_.push_back(TBlock{iStart, static_cast<uint32_t>(aVoll_.size()) + ciVoll});
      aVoll_.resize(aVoll_.size() + ciBlock);
      aVoll_[aVoll_.size() - ciBlock] = iStart;
    }
    return;
  }
  TBlock& b = aBlocks_.back();
  if (b.iOrt < ciByte && d <= 0xFF) {
    const size_t o = b.iOrt;
    uint8_t aHalb[ciBlock / 2];
    std::copy_n(aLaengen_.begin() + static_cast<ptrdiff_t>(o), ciBlock / 2, aHalb);
    aLaengen_.resize(o + ciBlock);
    for (size_t j = 0; j < ciBlock; ++j) aLaengen_[o + j] = (aHalb[j / 2] >> (4 * (j & 1))) & 0xF;
    b.iOrt = static_cast<uint32_t>(o) + ciByte;
  }
  if (b.iOrt < ciVoll && d <= 0xFF) {
    aLaengen_[b.iOrt - ciByte + k] = static_cast<uint8_t>(d);
    return;
  }
  if (b.iOrt < ciVoll) {
    // Its starts so far in full; its lengths were the last in aLaengen_.
    const size_t iErste = n_ - 1 - k;  // n_ counts this line already
    aVoll_.resize(aVoll_.size() + ciBlock);
    uint32_t* pVoll = &aVoll_[aVoll_.size() - ciBlock];
    for (size_t j = 0; j < k; ++j) pVoll[j] = (*this)[iErste + j];
    aLaengen_.resize(b.iOrt < ciByte ? b.iOrt : b.iOrt - ciByte);
    b.iOrt = static_cast<uint32_t>(aVoll_.size() - ciBlock) + ciVoll;
  }
  aVoll_[b.iOrt - ciVoll + k] = iStart;
}

void TLineIndex::pop_back() {
  --n_;
  const size_t k = n_ % ciBlock;
  const TBlock& b = aBlocks_.back();
  if (k != 0) {
    // The line's length goes, so that a block turned no wider reads alike.
    if (b.iOrt < ciByte)
      aLaengen_[b.iOrt + k / 2] &= static_cast<uint8_t>(0xF0 >> (4 * (k & 1)));
    else if (b.iOrt < ciVoll)
      aLaengen_[b.iOrt - ciByte + k] = 0;
    iLetzter_ = (*this)[n_ - 1];
    return;
  }
  // The last block is empty now: its room at the end goes.
  if (b.iOrt >= ciVoll)
    aVoll_.resize(b.iOrt - ciVoll);
  else
    aLaengen_.resize(b.iOrt < ciByte ? b.iOrt : b.iOrt - ciByte);
  aBlocks_.pop_back();
  iLetzter_ = n_ ? (*this)[n_ - 1] : 0;
}

void TLineIndex::clear() {
  aBlocks_.clear();
  aLaengen_.clear();
  aVoll_.clear();
  n_ = 0;
  iLetzter_ = 0;
}

void TLineIndex::reserve(size_t n) {
  // Room for bytes throughout; room never written takes no memory.
  aLaengen_.reserve((n + ciBlock - 1) / ciBlock * ciBlock);
  aBlocks_.reserve(n / ciBlock + 1);
}

size_t TLineIndex::UpperBound(uint32_t iOffset) const {
  // The last block starting at or before the offset, then within it.
  const auto it = std::upper_bound(aBlocks_.begin(), aBlocks_.end(), iOffset,
                                   [](uint32_t o, const TBlock& b) { return o < b.iBase; });
  if (it == aBlocks_.begin()) return 0;
  size_t n = static_cast<size_t>(it - aBlocks_.begin() - 1) * ciBlock;
  const size_t iEnde = std::min(size(), n + ciBlock);
  while (n < iEnde && (*this)[n] <= iOffset) ++n;
  return n;
}

std::vector<uint32_t> TLineIndex::ToVector() const {
  std::vector<uint32_t> a(size());
  for (size_t n = 0; n < a.size(); ++n) a[n] = (*this)[n];
  return a;
}

bool operator==(const TLineIndex& a, const TLineIndex& b) {
  if (a.size() != b.size()) return false;
  for (size_t n = 0; n < a.size(); ++n)
    if (a[n] != b[n]) return false;
  return true;
}
