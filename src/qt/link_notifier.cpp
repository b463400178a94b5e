#include "qt/link_notifier.h"

#include <algorithm>

#include <QSocketNotifier>

#include "machine/machine.h"

TLinkWecker::TLinkWecker(TMachine& m, TLinkZeuge& zeuge, IClock& clock, QObject* pParent)
    : QObject(pParent), m_(m), zeuge_(zeuge), clock_(clock), wake_(m, zeuge, clock) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] { Wecke(); });
  zeuge_.fnNachSchritt = [this] { PlaneArm(); };
  zeuge_.fnOhneWarten = [this] { return wake_.boLesenOhneWarten(); };
}

TLinkWecker::~TLinkWecker() {
  zeuge_.fnNachSchritt = nullptr;
  zeuge_.fnOhneWarten = nullptr;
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

void TLinkWecker::StarteTimer(uint64_t luZeit) {
  if (luZeit == TLinkWake::cNie) {
    timer_.stop();
    return;
  }
  const uint64_t luJetzt = clock_.NowMicros();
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
}

void TLinkWecker::BytesDa() {
  if (pWaechter_) pWaechter_->setEnabled(false);
  StarteTimer(wake_.luFaellig(true));
}

void TLinkWecker::Wecke() {
  if (m_.boKontaktfrei) {
    m_.Kontakt();
    ++luExtra_;
  }
  Arm();
}
