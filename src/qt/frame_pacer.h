// Paints the window at most once a display frame while the machine moves,
// never inside the event that sends the next move, and not just before a
// move's end.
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
  // A paint (1 to 2 ms) is not begun closer than this to a move's end; it
  // follows the next move's start instead, but is never held longer than
  // ciLaengstensMs (moves too short to paint between).
  static constexpr uint64_t cluReserveMicros = 3000;
  static constexpr int ciLaengstensMs = 100;

  // Filters the paint requests of pFenster, a top-level widget that outlives
  // this object. boTakten: true while paints are paced (the machine moves);
  // luBisFahrtEnde: microseconds until the running move ends by itself, 0
  // when it has ended and the next is not sent yet, UINT64_MAX when none.
  TBildTakt(QWidget* pFenster, std::function<bool()> boTakten, std::function<uint64_t()> luBisFahrtEnde);

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void Nachholen();

  QWidget* pFenster_;
  std::function<bool()> boTakten_;
  std::function<uint64_t()> luBisFahrtEnde_;
  QElapsedTimer seitMalen_;
  QElapsedTimer seitZurueck_;  // since the first request held back
  QTimer nachholen_;
  const QEvent* pEigenes_ = nullptr;  // the paint request this object posted
};
