// Paints the window at most once a display frame while the machine moves,
// never inside the event that sends the next move, and not where a paint
// would still run when a move ends.
//
// Qt paints after every event that changed something on the screen. A job of
// 5 ms moves highlights a new line, scrolls the job memo and moves the
// progress bar with every move: 200 paints a second of 0.8 to 1.9 ms each (the
// scroll bar and the group boxes behind the memo are painted again each time),
// and the progress bar paints at once, inside the step that queues the next
// move. A paint still running when a move ended delayed the next move.
#pragma once
#include <cstdint>
#include <functional>

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QEvent;
class QWidget;

class TBildTakt : public QObject {
 public:
  // One frame of a 60 Hz display.
  static constexpr int ciBildMs = 16;
  // A paint is begun only when the running move leaves time for it: for as
  // long as paints took lately (the longest, forgotten by an eighth a paint)
  // and cluSpielraumMicros more. Else it follows the next move's start, but
  // is never held longer than ciLaengstensMs (moves too short to paint between).
  static constexpr uint64_t cluSpielraumMicros = 500;
  static constexpr uint64_t cluErsteMalzeitMicros = 2500;  // until a paint was timed
  static constexpr int ciLaengstensMs = 100;

  // Filters the paint requests of pFenster, a top-level widget that outlives
  // this object. boTakten: true while paints are paced (the machine moves);
  // luBisFahrtEnde: microseconds until the running move ends by itself, 0
  // when it has ended and the next is not sent yet, UINT64_MAX when none.
  TBildTakt(QWidget* pFenster, std::function<bool()> boTakten, std::function<uint64_t()> luBisFahrtEnde);

  // A move command has gone out: a paint held back from the last move's end
  // is painted now, at the start of the new move, if it fits.
  void FahrtGesendet();
  // How long a paint is expected to take (us).
  uint64_t luMalzeit() const { return luMalzeit_; }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void Nachholen();
  void Male(QEvent* e);

  QWidget* pFenster_;
  std::function<bool()> boTakten_;
  std::function<uint64_t()> luBisFahrtEnde_;
  QElapsedTimer seitMalen_;
  QElapsedTimer seitZurueck_;  // since the first request held back
  QTimer nachholen_;
  const QEvent* pEigenes_ = nullptr;  // the paint request this object posted
  bool boWartetAufFahrt_ = false;     // held from an end, until the next move is sent
  uint64_t luMalzeit_ = cluErsteMalzeitMicros;
};
