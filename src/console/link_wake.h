// Link timing: when the link needs a Kontakt between two timer events.
//
// The timer calls Kontakt every 55 ms. Alone it lets a 20 ms move stand for up
// to 55 ms before the next one goes out, and sees a reference switch up to
// 65 ms late (0.65 mm at 10 mm/s). The timer loop stays as it is; these two
// classes add the extra calls that make the link answer promptly:
//
//   TLinkZeuge  a serial link that forwards to the real one and notes what
//               went over the wire: when the last move command and the last
//               stop were written, the move's interrupt time, the poll count.
//   TLinkWake   the rules. From the machine state, those notes and the clock
//               it tells when the next extra Kontakt is due, with and without
//               bytes having arrived on the port.
//
// The window arms a timer and a port watcher from TLinkWake
// (qt/link_notifier.h); tests drive it on a virtual clock.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/clock.h"
#include "platform/serial.h"

class TMachine;

class TLinkZeuge : public TWeiterLink {
 public:
  TLinkZeuge(ISerialLink& link, IClock& clock) : TWeiterLink(link), clock_(clock) {}

  bool SetCommTimeouts(THandle h, const TCommTimeouts& t) override;
  bool ReadFile(THandle h, char* p, size_t iMax, size_t& iGot) override;
  bool WriteFile(THandle h, const char* p, size_t iLen, size_t& iWritten) override;
  void CloseHandle(THandle h) override {
    link_.CloseHandle(h);
    if (fnNachSchritt) fnNachSchritt();
  }

  // Called after every successful write (the last thing a protocol step does)
  // and when the port is closed.
  std::function<void()> fnNachSchritt;
  // Asked before every read: true lets the read return at once with what has
  // arrived instead of waiting its up to 10 ms (TLinkWake::boLesenOhneWarten).
  std::function<bool()> fnOhneWarten;
  // Asked after every read: a clock time (us) until which the read goes on
  // waiting for a move's end report "p" when what came was only other
  // replies (TLinkWake::luEndeAbwarten); 0: it returns with what came.
  std::function<uint64_t()> fnEndeAbwarten;

  // --- what the wire showed, clock times in us ---
  uint64_t luSchrift() const { return luSchrift_; }            // last write
  uint64_t luFahrtGesendet() const { return luFahrt_; }        // last move command
  uint64_t luTakteProInterrupt() const { return luTakte_; }    // of that command
  uint64_t luStopGesendet() const { return luStop_; }          // last stop "p"
  uint64_t luAbfragen() const { return luAbfragen_; }          // idle polls written
  uint64_t luFahrten() const { return luFahrten_; }            // move commands written

 private:
  bool boLiesWeiterBisEnde(THandle h, char* p, size_t iMax, size_t& iGot);

  IClock& clock_;
  TCommTimeouts rTimeouts_{};  // as the link set them
  uint64_t luSchrift_ = 0;
  uint64_t luFahrt_ = 0;
  uint64_t luTakte_ = 0;
  uint64_t luStop_ = 0;
  uint64_t luAbfragen_ = 0;
  uint64_t luFahrten_ = 0;
};

class TLinkWake {
 public:
  static constexpr uint64_t cNie = UINT64_MAX;
  // While a move that ends on an input runs, the box is polled every 1 ms: at
  // 10 mm/s the switch point then scatters by about 10 um instead of 0.65 mm,
  // and the link carries at most 1000 polls a second.
  static constexpr uint64_t cSuchAbstandMicros = 1000;
  // Bytes that arrive wake the link at most once a millisecond, so a box that
  // keeps talking cannot keep the window busy.
  static constexpr uint64_t cBytesAbstandMicros = 1000;
  // The end of a move is woken 1 ms early: the read of that Kontakt waits up
  // to 10 ms for bytes and returns with the box's "p" the moment it comes,
  // which a timer of millisecond steps could not hit.
  static constexpr uint64_t cEndeFruehMicros = 1000;
  // Once the predicted end has passed, the bytes that come are most likely
  // its "p": for cEndeFensterMicros they wake the link 0.1 ms after the last
  // write instead of 1 ms, so the next move does not stand idle for the rest
  // of that millisecond (0.5 ms of every 5 ms move over a pty).
  static constexpr uint64_t cBytesNachEndeMicros = 100;
  static constexpr uint64_t cEndeFensterMicros = 5000;
  // The early call's read returns with the replies already there (the move's
  // "s", a timer poll's reply), and every later call's with the reply to the
  // poll before it: the "p" was read only in the call after its arrival, a
  // millisecond late over a pty. From the early call on, a read that brought
  // no "p" goes on waiting for it, until this long after the predicted end
  // (the box starts a move when its command arrives, a little after the write).
  static constexpr uint64_t cEndeAbwartenMicros = 3000;

  TLinkWake(TMachine& m, const TLinkZeuge& zeuge, IClock& clock) : m_(m), z_(zeuge), clock_(clock) {}

  // False for a link whose reads return at once (the in-process box): the end
  // of a move is then woken at the predicted time itself, not 1 ms early.
  void SetzeLeseWartet(bool bo) { boLeseWartet_ = bo; }

  // Clock time (us) of the next extra Kontakt, given whether bytes have
  // arrived on the port since the last one; cNie when the timer suffices.
  // A time in the past means at once.
  uint64_t luFaellig(bool boBytesDa) const;
  // True when arriving bytes would bring the next Kontakt forward, so the
  // port is worth watching.
  bool boBytesZaehlen() const { return luFaellig(true) < luFaellig(false); }
  // True when commands wait in the send queue (a released jog button's stop,
  // an output): the read in front of their write then does not wait, so they
  // are on the wire within the call that was made to send them.
  bool boLesenOhneWarten() const;
  // For a link whose reads wait: the clock time (us) until which a read goes
  // on waiting for the running move's end report, from the early call on;
  // 0 when it need not (no such move, commands to send, or past that time).
  uint64_t luEndeAbwarten() const;
  // Predicted clock time (us) at which the running move ends by itself; cNie
  // when no move runs, it ends on an input, or a stop was sent.
  uint64_t luFahrtEnde() const;

 private:
  TMachine& m_;
  const TLinkZeuge& z_;
  IClock& clock_;
  bool boLeseWartet_ = true;
};
