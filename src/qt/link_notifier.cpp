#include "qt/link_notifier.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include <QSocketNotifier>

#include "machine/machine.h"

TLinkWecker::TLinkWecker(TMachine& m, TLinkZeuge& zeuge, IClock& clock, QObject* pParent)
    : QObject(pParent), m_(m), zeuge_(zeuge), clock_(clock), wake_(m, zeuge, clock) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] { Wecke(); });
  zeuge_.fnNachSchritt = [this] { PlaneArm(); };
  zeuge_.fnOhneWarten = [this] { return wake_.boLesenOhneWarten(); };
  zeuge_.fnEndeAbwarten = [this] { return wake_.luEndeAbwarten(); };
  // A microsecond timer for links without a port to watch (the in-process
  // box): a millisecond timer rounded up lets a 5 ms move stand up to 1 ms
  // idle after its end, rounded down it wakes before the end and the move's
  // end waits for the 55 ms timer.
  iFeinFd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  if (iFeinFd_ >= 0) {
    pFeinWecker_ = std::make_unique<QSocketNotifier>(iFeinFd_, QSocketNotifier::Read);
    connect(pFeinWecker_.get(), &QSocketNotifier::activated, this, [this] {
      uint64_t luAbgelaufen = 0;
      if (::read(iFeinFd_, &luAbgelaufen, sizeof luAbgelaufen) <= 0) return;
      WarteWachBis(luFeinFaellig_);
      Wecke();
    });
  }
}

TLinkWecker::~TLinkWecker() {
  zeuge_.fnNachSchritt = nullptr;
  zeuge_.fnOhneWarten = nullptr;
  zeuge_.fnEndeAbwarten = nullptr;
  pFeinWecker_.reset();
  if (iFeinFd_ >= 0) ::close(iFeinFd_);
}

// Armed relative to now with the rest in microseconds; 0 disarms.
void TLinkWecker::StarteFeinTimer(uint64_t luRest) {
  itimerspec t{};
  if (luRest != TLinkWake::cNie) {
    if (luRest == 0) luRest = 1;
    t.it_value.tv_sec = static_cast<time_t>(luRest / 1000000);
    t.it_value.tv_nsec = static_cast<long>(luRest % 1000000 * 1000);
  }
  ::timerfd_settime(iFeinFd_, 0, &t, nullptr);
}

// The write is the last thing of a protocol step, but the step may still be
// running (an end procedure, a message box): arm once control is back in the
// event loop, one arming for any number of writes.
void TLinkWecker::PlaneArm() {
  if (boArmGeplant_) return;
  boArmGeplant_ = true;
  QTimer::singleShot(0, this, [this] {
    boArmGeplant_ = false;
    Arm();
  });
}

// Bounded by the steady clock as well, so that a clock that stands still (a
// test's) cannot hold the loop.
void TLinkWecker::WarteWachBis(uint64_t luZeit) {
  if (luZeit == TLinkWake::cNie) return;
  const auto bis = std::chrono::steady_clock::now() + std::chrono::microseconds(2 * cWachVorMicros);
  while (clock_.NowMicros() < luZeit && std::chrono::steady_clock::now() < bis) {
  }
}

void TLinkWecker::StarteTimer(uint64_t luZeit) {
  const bool boFein = iFd_ < 0 && iFeinFd_ >= 0;
  luFeinFaellig_ = TLinkWake::cNie;
  if (luZeit == TLinkWake::cNie) {
    timer_.stop();
    if (iFeinFd_ >= 0) StarteFeinTimer(TLinkWake::cNie);
    return;
  }
  const uint64_t luJetzt = clock_.NowMicros();
  if (boFein) {
    timer_.stop();
    const uint64_t luRest = luZeit > luJetzt ? luZeit - luJetzt : 0;
    luFeinFaellig_ = luZeit;
    StarteFeinTimer(luRest > cWachVorMicros ? luRest - cWachVorMicros : 0);
    return;
  }
  // Whole milliseconds. Rounded down on a port: an early call's read waits
  // for the bytes. Rounded up without one: a call there would find nothing.
  const uint64_t luRest = luZeit > luJetzt ? luZeit - luJetzt : 0;
  const uint64_t luMs = iFd_ >= 0 ? luRest / 1000 : (luRest + 999) / 1000;
  timer_.start(static_cast<int>(std::min<uint64_t>(luMs, 60000)));
}

void TLinkWecker::Arm() {
  if (!m_.boKontaktfrei) return;  // inside a Kontakt: its own write arms again
  const int iFd = m_.iStatus == CommIsOpen ? zeuge_.ReadNotifyFd(m_.hComm) : -1;
  if (iFd != iFd_) {
    pWaechter_.reset();
    iFd_ = iFd;
    if (iFd_ >= 0) {
      pWaechter_ = std::make_unique<QSocketNotifier>(iFd_, QSocketNotifier::Read);
      connect(pWaechter_.get(), &QSocketNotifier::activated, this, [this] { BytesDa(); });
    }
  }
  wake_.SetzeLeseWartet(iFd_ >= 0);
  StarteTimer(wake_.luFaellig(false));
  // Level-triggered: watched only while bytes would bring the call forward,
  // else unread replies would wake the loop again and again.
  if (pWaechter_) pWaechter_->setEnabled(wake_.boBytesZaehlen());
  if (zeuge_.luFahrten() != luFahrtenGemeldet_) {
    luFahrtenGemeldet_ = zeuge_.luFahrten();
    if (fnFahrtGesendet) fnFahrtGesendet();
  }
}

void TLinkWecker::BytesDa() {
  if (pWaechter_) pWaechter_->setEnabled(false);
  StarteTimer(wake_.luFaellig(true));
}

uint64_t TLinkWecker::luBisFahrtEnde() const {
  const uint64_t luEnde = wake_.luFahrtEnde();
  if (luEnde == TLinkWake::cNie) return luEnde;
  const uint64_t luJetzt = clock_.NowMicros();
  return luEnde > luJetzt ? luEnde - luJetzt : 0;
}

void TLinkWecker::Wecke() {
  if (m_.boKontaktfrei) {
    m_.Kontakt();
    ++luExtra_;
  }
  Arm();
}
