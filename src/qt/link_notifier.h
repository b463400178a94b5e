// The window's side of the link timing: arms a precise single-shot timer and a
// watcher on the port from the wake rules (console/link_wake.h), and runs the
// extra Kontakt calls they ask for. The 55 ms main timer is left as it is.
#pragma once
#include <functional>
#include <memory>

#include <QObject>
#include <QTimer>

#include "console/link_wake.h"

class QSocketNotifier;
class TMachine;

class TLinkWecker : public QObject {
 public:
  // The machine must talk through zeuge; both outlive this object.
  TLinkWecker(TMachine& m, TLinkZeuge& zeuge, IClock& clock, QObject* pParent = nullptr);
  ~TLinkWecker() override;

  // Called once control is back in the event loop after a move command went
  // out (the window paints then, at the start of the move).
  std::function<void()> fnFahrtGesendet;

  // Extra Kontakt calls made so far.
  uint64_t luExtra() const { return luExtra_; }
  // Microseconds until the running move ends by itself as predicted; 0 once
  // that time has passed, UINT64_MAX when no such move runs.
  uint64_t luBisFahrtEnde() const;

  // The fine timer wakes this long before a due time and the rest is waited
  // for awake: a sleeping thread wakes 60-100 us late here (milliseconds on a
  // busy machine), which was a tenth of the idle time between 5 ms moves.
  static constexpr uint64_t cWachVorMicros = 300;

 private:
  // Asks the rules again and arms timer and watcher; after every write on the
  // link (whoever called Kontakt) and after every extra call.
  void Arm();
  void PlaneArm();
  void Wecke();
  void BytesDa();
  void StarteTimer(uint64_t luZeit);
  void StarteFeinTimer(uint64_t luRest);
  void WarteWachBis(uint64_t luZeit);

  TMachine& m_;
  TLinkZeuge& zeuge_;
  IClock& clock_;
  TLinkWake wake_;
  QTimer timer_;
  std::unique_ptr<QSocketNotifier> pWaechter_;
  int iFeinFd_ = -1;  // timerfd, microseconds
  uint64_t luFeinFaellig_ = TLinkWake::cNie;  // the due time the fine timer wakes ahead of
  std::unique_ptr<QSocketNotifier> pFeinWecker_;
  int iFd_ = -1;
  bool boArmGeplant_ = false;
  uint64_t luFahrtenGemeldet_ = 0;
  uint64_t luExtra_ = 0;
};
