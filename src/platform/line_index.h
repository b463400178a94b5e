// The line starts of a text in about 2 bytes a line instead of 4: lines go in
// blocks of 64, each block keeps its first start in full and the others as
// 16-bit distances from it. A block whose lines span 64 KiB or more (lines of
// 1 KiB on average, rare in a job) keeps its starts in full beside. A
// 4,000,000-line job: 8.25 MB instead of 16 MB. Reading a start stays O(1).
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
    // The common case in a few instructions: a line of a narrow block.
    if (aRel_.size() % ciBlock == 0) aBlocks_.push_back(TBlock{iStart, ciNarrow});
    const uint32_t d = iStart - aBlocks_.back().iBase;
    if (d > 0xFFFF || aBlocks_.back().iWide != ciNarrow) [[unlikely]]
      PushWide(iStart);
    aRel_.push_back(static_cast<uint16_t>(d));
  }
  uint32_t operator[](size_t n) const {
    const TBlock& b = aBlocks_[n / ciBlock];
    return b.iWide == ciNarrow ? b.iBase + aRel_[n] : aWide_[b.iWide + n % ciBlock];
  }
  size_t size() const { return aRel_.size(); }
  bool empty() const { return aRel_.empty(); }
  uint32_t back() const { return (*this)[size() - 1]; }
  void pop_back();
  void clear();
  void reserve(size_t n);
  // The number of starts at or before iOffset (the first start above it).
  size_t UpperBound(uint32_t iOffset) const;
  // Bytes allocated.
  size_t HeldBytes() const {
    return aBlocks_.capacity() * sizeof(TBlock) + aRel_.capacity() * sizeof(uint16_t) +
           aWide_.capacity() * sizeof(uint32_t);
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
  void PushWide(uint32_t iStart);
  std::vector<TBlock> aBlocks_;
  std::vector<uint16_t> aRel_;   // one a line: its start minus its block's base (unused in a wide block)
  std::vector<uint32_t> aWide_;  // ciBlock starts for each wide block, in block order
};
