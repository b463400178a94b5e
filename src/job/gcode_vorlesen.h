// Reading a big G-code job's plain lines ahead on the machine's other cores.
// Reading a line's words is most of a plain line's time and needs none of the
// reader's state, so threads read blocks of lines ahead into TGSchlicht
// records while the reader, on its own thread, turns them into steps in line
// order with the modes and position it alone keeps. Used by the reader only.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "job/gcode_intern.h"

class TGVorleser {
 public:
  // sText: the whole text the lines of Zeile are views into, "\r\n" between
  // lines (the memo's form). Reads nothing ahead for a small job, without the
  // text, or where no thread can be had; pAb then gives nullptr throughout.
  // pSchritte: the step list's memory (luSchritte bytes, luSchritt a step),
  // which the threads fault in as they go; nullptr: not theirs.
  TGVorleser(const TZeilenQuelle& Zeile, int32_t iZeilen, std::string_view sText, const TGLeseArt& art,
             void* pSchritte = nullptr, size_t luSchritt = 0, size_t luSchritte = 0);
  // Lines are read ahead (the threads run).
  bool boLiestVor() const { return iBloecke_ > 0; }
  // Stops the threads (a refusal or an M2 ends the reading early) and waits for them.
  ~TGVorleser();
  TGVorleser(const TGVorleser&) = delete;
  TGVorleser& operator=(const TGVorleser&) = delete;

  // The records of lines n up to nEnde (the end of n's block), or nullptr: the
  // full reader takes line n (not read ahead, or not yet). Asked for in line
  // order; a record's boDa says whether that line was read ahead.
  const TGSchlicht* pAb(int32_t n, int32_t& nEnde) {
    if (n >= iBlockEnde_) NaechsterBlock(n);
    nEnde = iBlockEnde_;
    return pBlock_ ? &pBlock_[n - iBlockAnfang_] : nullptr;
  }

 private:
  // One block's records; iFertig: the block they hold (-1: none yet), iFreiAb:
  // the first block that may be read into them (the one W blocks after the
  // last one taken out of them).
  struct TPuffer {
    std::unique_ptr<TGSchlicht[]> a;
    std::atomic<int32_t> iFertig{-1};
    std::atomic<int32_t> iFreiAb{0};
  };

  std::string_view sText_;
  int32_t iZeilen_ = 0;
  int32_t iBlockZeilen_ = 0;
  void* pSchritte_ = nullptr;
  size_t luSchritt_ = 0, luSchritte_ = 0;
  int32_t iBloecke_ = 0;
  std::vector<size_t> aluBlockAb_;  // the text offset where each block begins, and the end
  std::vector<TPuffer> aPuffer_;
  std::atomic<int32_t> iNaechster_{0};  // the next block a thread takes
  std::atomic<bool> boHalt_{false};
  std::vector<std::thread> aFaeden_;

  int32_t iBlock_ = -1;  // the block the reader is in
  int32_t iBlockAnfang_ = 0, iBlockEnde_ = 0;
  const TGSchlicht* pBlock_ = nullptr;

  bool boTextStimmt(const TZeilenQuelle& Zeile);
  void Lies();
  bool boLiesBlock(int32_t k, TGSchlicht* a);
  void BelegeSchritteVor(int32_t k);
  void NaechsterBlock(int32_t n);
  void Halt();
};
