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
    if (!nachholen_.isActive() && pEigenes_ == nullptr) {
      seitZurueck_.start();
      const qint64 ms = seitMalen_.isValid() ? seitMalen_.elapsed() : ciBildMs;
      nachholen_.start(static_cast<int>(std::max<qint64>(0, ciBildMs - ms)));
    }
    return true;
  }
  seitMalen_.start();
  return false;
}

// Due: painted now, unless a move ends within the reserve; then 1 ms after
// that end, when the next move is under way (a 5 ms move leaves 4 ms).
void TBildTakt::Nachholen() {
  const uint64_t luFrei = luBisFahrtEnde_();
  if (luFrei < cluReserveMicros && seitZurueck_.elapsed() < ciLaengstensMs) {
    nachholen_.start(static_cast<int>(luFrei / 1000 + 1));
    return;
  }
  auto* p = new QEvent(QEvent::UpdateRequest);
  pEigenes_ = p;
  QCoreApplication::postEvent(pFenster_, p, Qt::LowEventPriority);
}
