// Plain lines read ahead on other threads, block by block, in a ring of
// buffers that the reader hands back as it goes (gcode_vorlesen.h).
//
// With 8 threads and blocks of 8,192 lines the ring holds 18 blocks: a
// 1,000,000-line job (123 blocks) keeps at most 18 x 8,192 x 40 bytes, about
// 6 MB, of records at once. A thread takes the next block in line order
// (iNaechster_), waits until the buffer that block goes into is handed back,
// reads the block's lines, and marks the buffer with the block's number; the
// reader takes the block's lines once it finds that mark.
#include "job/gcode_vorlesen.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <system_error>

#include "job/gcode_zeile.h"
#include "platform/prefault.h"

namespace {

// Below this many lines, threads cost more than they spare (starting one: about 50 us).
constexpr int32_t ciVorlesenAb = 65536;
// More threads than this wait for the reader, whose own part (the step) is
// about a sixth of a plain line's time.
constexpr int ciFaedenMax = 8;

}  // namespace

TGVorleser::TGVorleser(const TZeilenQuelle& Zeile, int32_t iZeilen, std::string_view sText, const TGLeseArt& art,
                       void* pSchritte, size_t luSchritt, size_t luSchritte)
    : sText_(sText),
      iZeilen_(iZeilen),
      iBlockZeilen_(std::max(art.iBlockZeilen, 1)),
      pSchritte_(pSchritte),
      luSchritt_(luSchritt),
      luSchritte_(luSchritte) {
  const int iFaeden =
      art.iFaeden >= 0 ? art.iFaeden : std::min(ciFaedenMax, static_cast<int>(std::thread::hardware_concurrency()) - 1);
  const int32_t iAb = art.iFaeden >= 0 ? 2 * iBlockZeilen_ : ciVorlesenAb;
  if (!art.boSchlicht || iFaeden <= 0 || sText.empty() || iZeilen < iAb) return;
  iBloecke_ = static_cast<int32_t>((static_cast<int64_t>(iZeilen) + iBlockZeilen_ - 1) / iBlockZeilen_);
  if (!boTextStimmt(Zeile)) {
    iBloecke_ = 0;
    return;
  }
  const size_t iPuffer = static_cast<size_t>(std::min(iBloecke_, 2 * iFaeden + 2));
  aPuffer_ = std::vector<TPuffer>(iPuffer);
  // Not written here: the pages fault in on the threads that fill them, not
  // on the reader's thread.
  for (size_t b = 0; b < iPuffer; ++b) {
    aPuffer_[b].a = std::make_unique_for_overwrite<TGSchlicht[]>(static_cast<size_t>(iBlockZeilen_));
    aPuffer_[b].iFreiAb.store(static_cast<int32_t>(b));
  }
  try {
    for (int i = 0; i < iFaeden; ++i) aFaeden_.emplace_back([this] { Lies(); });
  } catch (const std::system_error&) {
    if (aFaeden_.empty()) iBloecke_ = 0;  // no thread at all: the reader reads every line itself
  }
}

TGVorleser::~TGVorleser() { Halt(); }

void TGVorleser::Halt() {
  boHalt_.store(true);
  // Out of both waits: the reader reads no more records.
  for (TPuffer& p : aPuffer_) {
    p.iFreiAb.store(INT32_MAX);
    p.iFreiAb.notify_all();
    p.iFertig.store(INT32_MAX);
    p.iFertig.notify_all();
  }
  for (std::thread& t : aFaeden_) t.join();
  aFaeden_.clear();
}

// Where each block's lines begin in the text: the lines must be views into it,
// in order. A host whose lines are not (a copy, another break) is read line
// by line as before.
bool TGVorleser::boTextStimmt(const TZeilenQuelle& Zeile) {
  const auto luAnfang = reinterpret_cast<uintptr_t>(sText_.data());
  aluBlockAb_.resize(static_cast<size_t>(iBloecke_) + 1);
  size_t luVorher = 0;
  for (int32_t k = 0; k < iBloecke_; ++k) {
    const auto luZeile = reinterpret_cast<uintptr_t>(Zeile(k * iBlockZeilen_).data());
    if (luZeile < luAnfang || luZeile - luAnfang > sText_.size()) return false;
    const size_t lu = luZeile - luAnfang;
    if (k > 0 && lu <= luVorher) return false;
    aluBlockAb_[static_cast<size_t>(k)] = luVorher = lu;
  }
  aluBlockAb_.back() = sText_.size();
  return true;
}

// A thread's loop: the next block, once its buffer is free.
void TGVorleser::Lies() {
  const auto iPuffer = static_cast<int32_t>(aPuffer_.size());
  for (;;) {
    const int32_t k = iNaechster_.fetch_add(1);
    if (k >= iBloecke_ || boHalt_.load()) return;
    TPuffer& p = aPuffer_[static_cast<size_t>(k % iPuffer)];
    // The reader is past the block before in this buffer, and so is the thread
    // that filled it (the reader may have read that block itself).
    for (int32_t v = p.iFreiAb.load(std::memory_order_acquire); v < k; v = p.iFreiAb.load(std::memory_order_acquire))
      p.iFreiAb.wait(v);
    for (int32_t v = p.iFertig.load(std::memory_order_acquire); v < k - iPuffer;
         v = p.iFertig.load(std::memory_order_acquire))
      p.iFertig.wait(v);
    if (boHalt_.load()) return;
    BelegeSchritteVor(k);
    if (!boLiesBlock(k, p.a.get()))
      for (int32_t i = 0; i < iBlockZeilen_; ++i) p.a[static_cast<size_t>(i)].boDa = false;
    p.iFertig.store(k, std::memory_order_release);
    p.iFertig.notify_all();
  }
}

// The lines of block k into a; false when the block's text does not hold
// exactly its lines, as the line source gives them.
bool TGVorleser::boLiesBlock(int32_t k, TGSchlicht* a) {
  const int32_t n0 = k * iBlockZeilen_;
  const int32_t n1 = std::min(n0 + iBlockZeilen_, iZeilen_);
  const char* p = sText_.data() + aluBlockAb_[static_cast<size_t>(k)];
  const char* const e = sText_.data() + aluBlockAb_[static_cast<size_t>(k) + 1];
  TGZeile z;
  for (int32_t n = n0; n < n1; ++n) {
    if (p >= e) return false;
    const auto* q = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(e - p)));
    if (!q) q = e;
    size_t lu = static_cast<size_t>(q - p);
    if (lu > 0 && p[lu - 1] == '\r') --lu;
    TGSchlicht& r = a[n - n0];
    if (!LeseGZeileSchlicht(std::string_view(p, lu), z) || !boSchlichtAus(z, r)) r.boDa = false;
    p = q < e ? q + 1 : e;
  }
  return p == e;
}

// The step list's part for block k's lines (one step a line, after the
// job's first lift), faulted in by the thread that reads the block: spread
// over the threads, the faults keep ahead of the reader, where one thread of
// their own (about 30 ms for 1,000,000 lines) no longer did.
void TGVorleser::BelegeSchritteVor(int32_t k) {
  if (!pSchritte_) return;
  const size_t luAb = (static_cast<size_t>(k) * static_cast<size_t>(iBlockZeilen_) + 1) * luSchritt_;
  if (luAb >= luSchritte_) return;
  const size_t lu = std::min(static_cast<size_t>(iBlockZeilen_) * luSchritt_, luSchritte_ - luAb);
  BelegeVor(static_cast<char*>(pSchritte_) + luAb, lu);
}

// Line n's block, past the one the reader was in (its buffer goes back). A
// block not read yet is not waited for: the reader reads line n itself and
// looks again at the next line, so that threads kept from running on a busy
// machine never make it slower than reading alone.
void TGVorleser::NaechsterBlock(int32_t n) {
  pBlock_ = nullptr;
  iBlockEnde_ = INT32_MAX;
  if (iBloecke_ == 0) return;
  const auto iPuffer = static_cast<int32_t>(aPuffer_.size());
  const int32_t k = n / iBlockZeilen_;
  if (k != iBlock_ && iBlock_ >= 0) {
    TPuffer& alt = aPuffer_[static_cast<size_t>(iBlock_ % iPuffer)];
    alt.iFreiAb.store(iBlock_ + iPuffer, std::memory_order_release);
    alt.iFreiAb.notify_all();
  }
  iBlock_ = k;
  if (k >= iBloecke_) return;
  iBlockAnfang_ = k * iBlockZeilen_;
  TPuffer& p = aPuffer_[static_cast<size_t>(k % iPuffer)];
  if (p.iFertig.load(std::memory_order_acquire) < k) {
    iBlockEnde_ = n + 1;
    return;
  }
  pBlock_ = p.a.get();
  iBlockEnde_ = std::min(iBlockAnfang_ + iBlockZeilen_, iZeilen_);
}
