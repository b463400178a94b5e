// The link state machine: find the box in the serial driver's device list,
// open and identify its port, hand the open port to the protocol step, and fall
// back to the search when the link is lost.
#include <cstring>
#include <string>

#include "machine/machine.h"
#include "machine/messages.h"
#include "platform/edition_options.h"

namespace {

constexpr size_t cGeraetePfadMax = 40;  // device path, characters
constexpr size_t cPortNameMax = 7;      // port name, characters

// Control block and time-outs as written to the box's port.
constexpr uint32_t cDcbFlags = 0x83;  // fBinary, fParity, fTXContinueOnXoff; no flow control
constexpr uint16_t cXonXoffLim = 16;
constexpr uint8_t cByteSize = 8;
constexpr char cXonChar = 0x0E, cXoffChar = 0x0F;
constexpr char cErrorChar = 0x10, cEofChar = 0x11, cEvtChar = 0x12;
constexpr TCommTimeouts cBoxTimeouts{10, 0, 10, 1, 1};  // ms: a read returns after about 10 ms

void SetzeBoxDcb(TDcb& dcb) {
  dcb.Flags = cDcbFlags;
  dcb.wReserved = 0;
  dcb.XonLim = cXonXoffLim;
  dcb.XoffLim = cXonXoffLim;
  dcb.ByteSize = cByteSize;
  dcb.Parity = 0;
  dcb.StopBits = 0;
  dcb.XonChar = cXonChar;
  dcb.XoffChar = cXoffChar;
  dcb.ErrorChar = cErrorChar;
  dcb.EofChar = cEofChar;
  dcb.EvtChar = cEvtChar;
  dcb.wReserved1 = 0;
}

}  // namespace

void TMachine::Kontakt() {
  if (!boKontaktfrei) return;  // reached from inside a running Kontakt
  boKontaktfrei = false;
  switch (iEmul) {
    case cMachEmul:
    case cMachEmulS3:
      EmulationStep();
      break;
    case cEmulAbbruch:
      EmulationEnde();
      break;
    case cNoEmul:
      LinkStep();
      break;
  }
  boKontaktfrei = true;
}

void TMachine::KontaktImDialog() {
  if (boKontaktfrei || boImDialog_ || iEmul != cNoEmul || iStatus != CommIsOpen) return;
  boImDialog_ = true;
  ProtocolStep();
  boImDialog_ = false;
}

void TMachine::LinkStep() {
  bool boDoRepeat = false;
  do {
    switch (iStatus) {
      case NoInit:
      case NeverUsbComm:
        boDoRepeat = boOeffneGeraeteliste();
        break;
      case NotPlug:
        boDoRepeat = boPruefeEintrag();
        break;
      case CommClosed:
        boDoRepeat = boOeffnePort();
        break;
      case CommIsOpen:
        ProtocolStep();
        boDoRepeat = false;
        break;
      case CommTooOld:
        SchliessePortZuAlt();
        boDoRepeat = false;
        break;
    }
  } while (boDoRepeat);
}

bool TMachine::boOeffneGeraeteliste() {
  if (!hMyKey) hMyKey = link_.OpenDeviceList();
  if (!hMyKey) {
    iStatus = NeverUsbComm;
    return false;
  }
  iStatus = NotPlug;
  iSerNr = 0;
  return true;
}

// One device entry per call, round robin 1, 2, ..., count - 1, 0, 1, ...
bool TMachine::boPruefeEintrag() {
  int32_t loZahlUsbSer = 0;
  if (!link_.ReadDeviceCount(loZahlUsbSer)) return false;
  iSerNr = (iSerNr + 1 < loZahlUsbSer) ? iSerNr + 1 : 0;
  std::string sPfad;
  if (!link_.ReadDevicePath(iSerNr, sPfad, cGeraetePfadMax) || sPfad.size() > cGeraetePfadMax) return false;
  std::string sPort;
  if (!link_.ReadPortName(sPfad, sPort, cPortNameMax) || sPort.size() > cPortNameMax) return false;
  acCommName = sPort;
  iStatus = CommClosed;
  return true;
}

// Opens the port, keeps it only when it reports the box's rate and takes the
// settings; otherwise closes it so that the next call probes the next entry.
bool TMachine::boOeffnePort() {
  hComm = INVALID_HANDLE_VALUE;
  if (acCommName.empty()) return false;
  hComm = link_.OpenPort(acCommName);
  if (hComm == INVALID_HANDLE_VALUE) {  // held elsewhere or not allowed: same port next call
    MeldeZugriff();
    return false;
  }
  boKeinZugriff = false;
  iStatus = NotPlug;
  TDcb rMyDcb;
  rMyDcb.DCBlength = sizeof(TDcb);
  bool boOk = link_.GetCommState(hComm, rMyDcb) && rMyDcb.BaudRate == cBoxBaudRate;
  if (boOk) {
    SetzeBoxDcb(rMyDcb);
    boOk = link_.SetCommState(hComm, rMyDcb) && link_.SetCommTimeouts(hComm, cBoxTimeouts);
  }
  if (!boOk) {
    link_.CloseHandle(hComm);
    hComm = INVALID_HANDLE_VALUE;
    return false;
  }
  // Replies a previous program's polls left in the port would meet our tags.
  link_.PurgeInput(hComm);
  boIsConnect = true;
  boConnectChange = true;
  link_.CloseDeviceList();
  hMyKey = false;
  InitKontaktVar();
  // Spindle and coolant are driven off at every open, and the echoes say so.
  // A replugged box has been powered down, but one that kept its power (a
  // link lost for a while, a program ended without switching off) may still
  // run the spindle. A Start pressed before their replies are read waits for
  // room in the tag queue (boWarteAufRaum).
  for (uint16_t w : {static_cast<uint16_t>(cOutSpindel), static_cast<uint16_t>(cOutKuehlung)}) {
    aboLastAusgabe[w] = false;
    GebeSignalAus(w, false);
  }
  MotorstromWieCheck();
  lwLetzterVerkehr_ = lwLetzterEmpfang_ = services_.clock->GetTickCount();
  iStatus = CommIsOpen;
  return false;
}

void TMachine::SchliessePortZuAlt() {
  if (hComm == INVALID_HANDLE_VALUE) return;
  link_.CloseHandle(hComm);
  hComm = INVALID_HANDLE_VALUE;
  boIsConnect = false;
  boConnectChange = true;
}

void TMachine::LinkVerloren() {
  const bool boSchrittUnterwegs = iFahre != cKeineFahrt || boSollWarten;
  // Steps of a move whose command reached the port are not known: the box may
  // have run any part of it before it went.
  const bool boPositionWeg = iFahre == cVolleFahrt || (iFahre == cFahrbefehlRaus && boFahrtRaus_);
  iStatus = NoInit;
  link_.CloseHandle(hComm);
  hComm = INVALID_HANDLE_VALUE;
  boIsConnect = false;
  boConnectChange = true;
  iFahre = cKeineFahrt;
  boSollWarten = boEndeBestaetigen_ = false;
  boSpielFahrt = false;
  boFahrtRaus_ = false;
  aloFahrtJetzt.fill(0);
  prErgebnis = LeerProc;
  if (!boSchrittUnterwegs) return;
  boPosAnders = true;
  host_.FahrtVerloren();
  if (boPositionWeg) PositionVerloren(Message38);
}

// A port this user may not open is a set-up fault with a known fix: the
// status line names the group, and a message once per run says what to do.
void TMachine::MeldeZugriff() {
  boKeinZugriff = link_.AccessDenied(sZugriffsGruppe);
  if (!boKeinZugriff || boZugriffGemeldet) return;
  boZugriffGemeldet = true;
  std::string sFix = Message137;
  for (const char* p : {"GRUPPE", "GROUP"})
    if (size_t i = sFix.find(p); i != std::string::npos) sFix.replace(i, std::strlen(p), sZugriffsGruppe);
  if (services_.dialogs)
    services_.dialogs->MessageDlg(Message136 + sZugriffsGruppe + sFix, TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK);
}

std::string TMachine::sStatus() {
  std::string s;
  switch (iStatus) {
    case NoInit: s = Message24; break;
    case NeverUsbComm: s = Message25; break;
    case NotPlug: s = Message26; break;
    case CommClosed:
      s = boKeinZugriff ? Message135 + sZugriffsGruppe : "Port " + acCommName + Message27;
      break;
    case CommIsOpen:
      s = Message28;  // the earlier edition never knows the version
      if (EditionOptionen().boVersionImStatus) s += std::to_string(byPicVersion);
      break;
    case CommTooOld: s = Message34; break;
  }
  iAltStatus = iStatus;
  return s;
}
