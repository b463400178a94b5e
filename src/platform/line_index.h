// The line starts of a text in well under 2 bytes a line instead of 4: lines
// go in blocks of 64, each block keeps its first start in full and each
// further line its distance from the line before (its length with the break),
// in half a byte while every line of the block is shorter than 16 bytes (a
// plotter's pen lines), else in a byte; a start is the block's first plus a
// sum of at most 63 of them (two or four 16-byte sums, no loop). A block with
// a line of 256 bytes or more (rare in a job) keeps its starts in full beside.
// 4,000,000 pen lines: 2.5 MB instead of 16 MB.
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
    // The common cases in a few instructions: a line that fits its block.
    const size_t k = n_ % ciBlock;
    const uint32_t d = iStart - iLetzter_;
    iLetzter_ = iStart;
    ++n_;
    if (k != 0) [[likely]] {
      const uint32_t o = aBlocks_.back().iOrt;
      if (o < ciByte && d <= 0xF) {
        aLaengen_[o + k / 2] |= static_cast<uint8_t>(d << (4 * (k & 1)));
        return;
      }
      if (o - ciByte < ciByte && d <= 0xFF) {
        aLaengen_[o - ciByte + k] = static_cast<uint8_t>(d);
        return;
      }
    }
    PushSelten(iStart, k, d);
  }
  uint32_t operator[](size_t n) const {
    const TBlock& b = aBlocks_[n / ciBlock];
    const size_t k = n % ciBlock;
    if (b.iOrt < ciByte) return b.iBase + iSummeHalb(&aLaengen_[b.iOrt], k);
    if (b.iOrt < ciVoll) return b.iBase + iSummeByte(&aLaengen_[b.iOrt - ciByte], k);
    return aVoll_[b.iOrt - ciVoll + k];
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
    return aBlocks_.capacity() * sizeof(TBlock) + aLaengen_.capacity() + aVoll_.capacity() * sizeof(uint32_t);
  }
  std::vector<uint32_t> ToVector() const;
  friend bool operator==(const TLineIndex& a, const TLineIndex& b);

 private:
  static constexpr size_t ciBlock = 64;
  // A block's iOrt tells its kind and where its lines are: below ciByte the
  // offset of its 32 half-bytes in aLaengen_, below ciVoll ciByte plus the
  // offset of its 64 bytes there, else ciVoll plus its place in aVoll_.
  static constexpr uint32_t ciByte = 1u << 30, ciVoll = 2u << 30;
  struct TBlock {
    uint32_t iBase;  // the block's first start
    uint32_t iOrt;
  };
  // The sum of the lengths of lines 1 .. k of a block (line 0 holds 0).
  static uint32_t iSummeHalb(const uint8_t* a, size_t k);
  static uint32_t iSummeByte(const uint8_t* a, size_t k);
  void PushSelten(uint32_t iStart, size_t k, uint32_t d);
  std::vector<TBlock> aBlocks_;
  // The blocks' lengths one after the other, line j of a half-byte block in
  // the low (even j) or high half of byte j / 2. The last block's are always
  // at the end, so that it can turn wider in place.
  std::vector<uint8_t> aLaengen_;
  std::vector<uint32_t> aVoll_;  // ciBlock starts for each block kept in full, in block order
  size_t n_ = 0;
  uint32_t iLetzter_ = 0;  // the last start
};
