#include "platform/line_index.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// 0xFF where a byte of a block counts: the mask for a[0..k] starts at 63 - k.
struct TMasken {
  uint8_t a[2 * 64];
  constexpr TMasken() : a{} {
    for (int i = 0; i < 64; ++i) a[i] = 0xFF;
  }
};
constexpr TMasken ccMasken;
}  // namespace

uint32_t TLineIndex::iSumme(const uint8_t* a, size_t k) {
#if defined(__SSE2__)
  // Four 16-byte pieces, each masked and summed by psadbw into two 64-bit lanes.
  const uint8_t* m = ccMasken.a + (ciBlock - 1 - k);
  const __m128i z = _mm_setzero_si128();
  __m128i s = z;
  for (int i = 0; i < 64; i += 16) {
    const __m128i v = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)),
                                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(m + i)));
    s = _mm_add_epi64(s, _mm_sad_epu8(v, z));
  }
  return static_cast<uint32_t>(_mm_cvtsi128_si32(s) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(s, s)));
#else
  uint32_t s = 0;
  for (size_t j = 1; j <= k; ++j) s += a[j];
  return s;
#endif
}

// A block's first line, or a line of a block that is or becomes wide: the
// starts so far are copied in full the first time.
void TLineIndex::PushSelten(uint32_t iStart) {
  const size_t k = n_ % ciBlock;
  if (k == 0) {
    aBlocks_.push_back(TBlock{iStart, ciNarrow});
    aLaenge_.resize(aLaenge_.size() + ciBlock);
    return;
  }
  TBlock& b = aBlocks_.back();
  if (b.iWide == ciNarrow) {
    const uint8_t* a = &aLaenge_[n_ - k];
    aWide_.resize(aWide_.size() + ciBlock);
    uint32_t* pWide = &aWide_[aWide_.size() - ciBlock];
    for (size_t j = 0; j < k; ++j) pWide[j] = b.iBase + iSumme(a, j);
    b.iWide = static_cast<uint32_t>(aWide_.size() - ciBlock);
  }
  aWide_[b.iWide + k] = iStart;
}

void TLineIndex::pop_back() {
  --n_;
  const size_t k = n_ % ciBlock;
  if (k != 0) {
    iLetzter_ = (*this)[n_ - 1];
    return;
  }
  // The last block is empty now; a wide one holds the last slots of aWide_.
  if (aBlocks_.back().iWide != ciNarrow) aWide_.resize(aWide_.size() - ciBlock);
  aBlocks_.pop_back();
  aLaenge_.resize(aLaenge_.size() - ciBlock);
  iLetzter_ = n_ ? (*this)[n_ - 1] : 0;
}

void TLineIndex::clear() {
  aBlocks_.clear();
  aLaenge_.clear();
  aWide_.clear();
  n_ = 0;
  iLetzter_ = 0;
}

void TLineIndex::reserve(size_t n) {
  aLaenge_.reserve((n + ciBlock - 1) / ciBlock * ciBlock);
  aBlocks_.reserve(n / ciBlock + 1);
}

size_t TLineIndex::UpperBound(uint32_t iOffset) const {
  // The last block starting at or before the offset, then within it.
  const auto it = std::upper_bound(aBlocks_.begin(), aBlocks_.end(), iOffset,
                                   [](uint32_t o, const TBlock& b) { return o < b.iBase; });
  if (it == aBlocks_.begin()) return 0;
  size_t n = static_cast<size_t>(it - aBlocks_.begin() - 1) * ciBlock;
  const size_t iEnde = std::min(size(), n + ciBlock);
  if (it[-1].iWide != ciNarrow) {
    while (n < iEnde && (*this)[n] <= iOffset) ++n;
    return n;
  }
  // Narrow: the starts summed up line by line.
  uint32_t o = it[-1].iBase;
  for (++n; n < iEnde && (o += aLaenge_[n]) <= iOffset;) ++n;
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
