// The line starts of a text in about 1.1 bytes a line instead of 4: lines go
// in blocks of 64, each block keeps its first start in full and each further
// line its distance from the line before (its length with the break) in one
// byte, so a start is the block's first plus a sum of at most 63 bytes (four
// 16-byte sums, no loop). A block with a line of 256 bytes or more (rare in a
// job) keeps its starts in full beside. A 4,000,000-line job: 4.5 MB instead
// of 16 MB.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

class TLineIndex {
 public:
  TLineIndex() = default;
  TLineIndex(std::initializer_list<uint32_t> a) {
    for (uint32_t i : a) push_back(i);
  }
  // Starts are appended in rising order (the text's offsets).
  void push_back(uint32_t iStart) {
    // The common case in a few instructions: a short line of a narrow block.
    const size_t k = n_ % ciBlock;
    const uint32_t d = iStart - iLetzter_;
    if (k == 0 || d > 0xFF || aBlocks_.back().iWide != ciNarrow) [[unlikely]] {
      PushSelten(iStart);
    } else {
      aLaenge_[n_] = static_cast<uint8_t>(d);
    }
    iLetzter_ = iStart;
    ++n_;
  }
  uint32_t operator[](size_t n) const {
    const TBlock& b = aBlocks_[n / ciBlock];
    return b.iWide == ciNarrow ? b.iBase + iSumme(&aLaenge_[n - n % ciBlock], n % ciBlock)
                               : aWide_[b.iWide + n % ciBlock];
  }
  size_t size() const { return n_; }
  bool empty() const { return n_ == 0; }
  uint32_t back() const { return iLetzter_; }
  void pop_back();
  void clear();
  void reserve(size_t n);
  // The number of starts at or before iOffset (the first start above it).
  size_t UpperBound(uint32_t iOffset) const;
  // Bytes allocated.
  size_t HeldBytes() const {
    return aBlocks_.capacity() * sizeof(TBlock) + aLaenge_.capacity() + aWide_.capacity() * sizeof(uint32_t);
  }
  std::vector<uint32_t> ToVector() const;
  friend bool operator==(const TLineIndex& a, const TLineIndex& b);

 private:
  static constexpr size_t ciBlock = 64;
  static constexpr uint32_t ciNarrow = UINT32_MAX;
  struct TBlock {
    uint32_t iBase;  // the block's first start
    uint32_t iWide;  // where its starts are in aWide_, or ciNarrow
  };
  // The sum of a[1] .. a[k] of a block's 64 length bytes (a[0] is 0).
  static uint32_t iSumme(const uint8_t* a, size_t k);
  void PushSelten(uint32_t iStart);
  std::vector<TBlock> aBlocks_;
  // One byte a line, always whole blocks (so that a block's 64 bytes can be
  // read at once): the distance from the line before, 0 at a block's first
  // line; unused in a wide block.
  std::vector<uint8_t> aLaenge_;
  std::vector<uint32_t> aWide_;  // ciBlock starts for each wide block, in block order
  size_t n_ = 0;
  uint32_t iLetzter_ = 0;  // the last start
};
