/*
 * Forwards the interpreter's reads and writes to one TMachine held by reference, with no state of
 * its own, so that machine must outlive the adapter.
 */
#include "job/jobhost.h"

#include "machine/machine.h"

TPunkt TJobMaschine::rPosition() { return machine_.rPosition(); }
// Neither index is checked here; the caller keeps both in range.
double TJobMaschine::reParameter(int iAchse, int iIndex) const { return machine_.areMotorParameter[iAchse][iIndex]; }
bool TJobMaschine::boReferenzGrosseZahl(int iAchse) const { return machine_.aboReferenzGrosseZahl[iAchse]; }
TLeitung TJobMaschine::iEchoAusgabe(uint16_t wSignal) const { return machine_.iEchoAusgabe(wSignal); }
TLeitung TJobMaschine::iInputPegel(int iSignal) const { return machine_.iInputPegel(iSignal); }
TPunkt TJobMaschine::rParkPos() const { return machine_.areParkPos; }
double TJobMaschine::reSensorPosOffs(int iAchse) const { return machine_.areSensorPosOffs[iAchse]; }
// A reference run writes 0 here for X and Y; tool measuring later adds both offsets to its sensor
// position.
void TJobMaschine::SetzeSensorPosOffs(int iAchse, double reWert) { machine_.areSensorPosOffs[iAchse] = reWert; }
void TJobMaschine::SetzeKoord(int iKoord, double reNeu) { machine_.SetzeKoord(iKoord, reNeu); }
bool TJobMaschine::boWegAnfang(int iKoord, double& reAb) const { return machine_.boWegAnfang(iKoord, reAb); }
double TJobMaschine::reReferenzPos(int iKoord) const { return machine_.reReferenzPos(iKoord); }
