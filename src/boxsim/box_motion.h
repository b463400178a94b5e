// The move command as the box reads it, and the box's step timing.
//
// Timing model (constant rate; the ramp and skip fields are read and kept for
// inspection but do not change the timing): a timer interrupt comes every
// hard divider x binary divider ticks of the 12 MHz clock; a move whose first
// entry has N steps lasts G = (N - 1) x soft divider + 1 interrupts. Every axis
// with n steps makes its first step at once and then one step every
// (G - 1) / (n - 1) interrupts in 16.16 fixed point, so after k interrupts it
// has made ((65536 x k) - 1) div rate + 1 steps, rate = ((G - 1) x 65536) div
// (n - 1), 64-bit truncating division. This is what the program's recount of a
// stopped move assumes. Worked number: "P96B5060705B001F40M000000M000000M000000"
// has N = 8000, soft 5, so G = 39996 interrupts of 150 x 2 = 300 ticks, which is
// 11998800 ticks = 999900 us.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "boxsim/box_constants.h"

struct TBoxFahrbefehl {
  uint8_t byHardTeiler = 0;
  char cBinaerTeiler = 'A';      // "A".."L": binary divider 2^(letter - 'A')
  uint16_t wRampe = 0;           // 12 bits: mantissa bits 0-6, exponent bits 7-11
  uint8_t byUeberspringe = 0;
  uint32_t lwSoftTeiler = 0;
  std::array<char, cBoxAchsen> acKanal{};        // step output letter "A".."L", or "M"
  std::array<uint32_t, cBoxAchsen> alwSchritte{};  // step counts (magnitudes)

  uint32_t lwBinaerTeiler() const { return 1u << (cBinaerTeiler - 'A'); }
  // Clock ticks per interrupt.
  uint64_t luTakteProInterrupt() const { return uint64_t{byHardTeiler} * lwBinaerTeiler(); }
  // G: interrupts of the whole move, from the first entry's count.
  uint64_t luInterrupts() const;
};

// Reads a move command byte by byte after its "P". Soft dividers of 2 to 4
// digits are read: since the letters A..F are hex digits and axis letters both,
// each possible field length is followed in parallel and the shortest layout
// that completes first is taken (the program sends two digits).
class TBoxBefehlsLeser {
 public:
  enum TStand { cWeiter, cFertig, cFalsch };
  void Beginne();
  // Feeds the next byte; cFalsch when it fits no layout (the byte is not part
  // of the command then and should be read as the next command).
  TStand Lies(char c);
  const TBoxFahrbefehl& Befehl() const { return rBefehl_; }
  size_t iGelesen() const { return sText_.size(); }

 private:
  bool boPasst(int iStellen, size_t iPos, char c) const;
  void Zerlege(int iStellen);

  std::string sText_;  // bytes after "P"
  std::array<bool, cBoxSoftTeilerMaxStellen + 1> aboMoeglich_{};
  TBoxFahrbefehl rBefehl_;
};

// Steps an axis with n steps has made after k of G interrupts (16.16 rule);
// never more than n.
int64_t loSchritteNach(uint64_t luG, uint32_t lwN, uint64_t luK);
// Fewest interrupts after which that axis has made s steps (1 <= s <= n).
uint64_t luInterruptsFuerSchritte(uint64_t luG, uint32_t lwN, uint32_t lwS);

// Lower-case hex text of the low iStellen digits of a value.
std::string sHexKlein(uint64_t luWert, int iStellen);
