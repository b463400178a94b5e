// The window's side of the link timing: arms a precise single-shot timer and a
// watcher on the port from the wake rules (console/link_wake.h), and runs the
// extra Kontakt calls they ask for. The 55 ms main timer is left as it is.
#pragma once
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

  // Extra Kontakt calls made so far.
  uint64_t luExtra() const { return luExtra_; }
  // Microseconds until the running move ends by itself as predicted; 0 once
  // that time has passed, UINT64_MAX when no such move runs.
  uint64_t luBisFahrtEnde() const;

 private:
  // Asks the rules again and arms timer and watcher; after every write on the
  // link (whoever called Kontakt) and after every extra call.
  void Arm();
  void PlaneArm();
  void Wecke();
  void BytesDa();
  void StarteTimer(uint64_t luZeit);
  void StarteFeinTimer(uint64_t luRest);

  TMachine& m_;
  TLinkZeuge& zeuge_;
  IClock& clock_;
  TLinkWake wake_;
  QTimer timer_;
  std::unique_ptr<QSocketNotifier> pWaechter_;
  int iFeinFd_ = -1;  // timerfd, microseconds
  std::unique_ptr<QSocketNotifier> pFeinWecker_;
  int iFd_ = -1;
  bool boArmGeplant_ = false;
  uint64_t luExtra_ = 0;
};
