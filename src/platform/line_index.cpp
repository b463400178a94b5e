#include "platform/line_index.h"

#include <algorithm>

// The next start of a block that is or becomes wide: its starts so far are
// copied in full the first time.
void TLineIndex::PushWide(uint32_t iStart) {
  TBlock& b = aBlocks_.back();
  const size_t k = aRel_.size() % ciBlock;
  if (b.iWide == ciNarrow) {
    b.iWide = static_cast<uint32_t>(aWide_.size());
    aWide_.resize(aWide_.size() + ciBlock);
    const size_t iErste = aRel_.size() - k;
    for (size_t j = 0; j < k; ++j) aWide_[b.iWide + j] = b.iBase + aRel_[iErste + j];
  }
  aWide_[b.iWide + k] = iStart;
}

void TLineIndex::pop_back() {
  aRel_.pop_back();
  if (aRel_.size() % ciBlock != 0) return;
  // The last block is empty now; a wide one holds the last slots of aWide_.
  if (aBlocks_.back().iWide != ciNarrow) aWide_.resize(aWide_.size() - ciBlock);
  aBlocks_.pop_back();
}

void TLineIndex::clear() {
  aBlocks_.clear();
  aRel_.clear();
  aWide_.clear();
}

void TLineIndex::reserve(size_t n) {
  aRel_.reserve(n);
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
