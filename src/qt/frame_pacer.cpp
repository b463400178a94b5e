#include "qt/frame_pacer.h"

#include <algorithm>

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

TBildTakt::TBildTakt(QWidget* pFenster, std::function<bool()> boTakten, std::function<uint64_t()> luBisFahrtEnde)
    : pFenster_(pFenster), boTakten_(std::move(boTakten)), luBisFahrtEnde_(std::move(luBisFahrtEnde)) {
  nachholen_.setSingleShot(true);
  nachholen_.setTimerType(Qt::PreciseTimer);
  connect(&nachholen_, &QTimer::timeout, this, [this] { Nachholen(); });
  pFenster_->installEventFilter(this);
}

// The window's paint request: Qt posts one after changes, and sends one at
// once for a widget's repaint(). While paced, each is held back and one of
// our own is posted instead, a frame after the last paint; it comes from the
// event loop, after the event that changed the screen (and sent its move).
bool TBildTakt::eventFilter(QObject* o, QEvent* e) {
  if (o != pFenster_ || e->type() != QEvent::UpdateRequest) return false;
  if (e == pEigenes_) {
    pEigenes_ = nullptr;
  } else if (boTakten_()) {
    if (!nachholen_.isActive() && pEigenes_ == nullptr && !boWartetAufFahrt_) {
      seitZurueck_.start();
      const qint64 ms = seitMalen_.isValid() ? seitMalen_.elapsed() : ciBildMs;
      nachholen_.start(static_cast<int>(std::max<qint64>(0, ciBildMs - ms)));
    }
    return true;
  }
  Male(e);
  return true;
}

// Painted here, to learn how long a paint takes.
void TBildTakt::Male(QEvent* e) {
  QElapsedTimer t;
  t.start();
  static_cast<QObject*>(pFenster_)->event(e);
  const auto lu = static_cast<uint64_t>(std::max<qint64>(0, t.nsecsElapsed() / 1000));
  luMalzeit_ = lu >= luMalzeit_ ? lu : luMalzeit_ - (luMalzeit_ - lu) / 8;
  seitMalen_.start();
}

// Due: painted now if the running move leaves time for it; else at the next
// move's start, or 1 ms after this end should no move follow.
void TBildTakt::Nachholen() {
  boWartetAufFahrt_ = false;
  const uint64_t luFrei = luBisFahrtEnde_();
  if (luFrei < luMalzeit_ + cluSpielraumMicros && seitZurueck_.elapsed() < ciLaengstensMs) {
    boWartetAufFahrt_ = true;
    const uint64_t luMs = luFrei / 1000 + 1;
    const qint64 msRest = ciLaengstensMs - seitZurueck_.elapsed();
    nachholen_.start(static_cast<int>(std::min<qint64>(static_cast<qint64>(luMs), std::max<qint64>(0, msRest))));
    return;
  }
  auto* p = new QEvent(QEvent::UpdateRequest);
  pEigenes_ = p;
  QCoreApplication::postEvent(pFenster_, p, Qt::LowEventPriority);
}

void TBildTakt::FahrtGesendet() {
  if (!boWartetAufFahrt_) return;
  nachholen_.stop();
  Nachholen();
}
