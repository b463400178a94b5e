/*
 * Offers the simulated box through calls shaped like Windows device listing and serial port
 * access. A caller finds the path, then the port name, and opens the port; reads and writes then
 * go straight to the TBoxSim. At most one handle is held at a time, and it works only as long as
 * the box has not been unplugged since opening.
 */
#include "boxsim/inproc_link.h"

#include <utility>

InProcLink::InProcLink(TBoxSim& box, std::string sPort, std::string sDevicePath)
    : box_(box), sPort_(std::move(sPort)), sDevicePath_(std::move(sDevicePath)) {}

bool InProcLink::OpenDeviceList() { return boTreiber_; }

// False means no driver; a driver without a plugged-in box succeeds with a count of 0.
bool InProcLink::ReadDeviceCount(int32_t& loCount) {
  if (!boTreiber_) return false;
  loCount = box_.boEingesteckt() ? 1 : 0;
  return true;
}

bool InProcLink::ReadDevicePath(int32_t iIndex, std::string& sPath, size_t iMaxLen) {
  // A path longer than iMaxLen fails rather than being cut, and sPath stays as it was.
  if (!boTreiber_ || !box_.boEingesteckt() || iIndex != 0 || sDevicePath_.size() > iMaxLen) return false;
  sPath = sDevicePath_;
  return true;
}

bool InProcLink::ReadPortName(const std::string& sDevicePath, std::string& sPort, size_t iMaxLen) {
  if (!box_.boEingesteckt() || sDevicePath != sDevicePath_ || sPort_.size() > iMaxLen) return false;
  sPort = sPort_;
  return true;
}

THandle InProcLink::OpenPort(const std::string& sPortName) {
  // Exclusive: a second open fails while the first handle is held.
  if (!box_.boEingesteckt() || sPortName != sPort_ || hOffen_ != INVALID_HANDLE_VALUE) return INVALID_HANDLE_VALUE;
  // Each opening gets a new number, so a handle closed earlier does not match a later one.
  hOffen_ = hNaechster_++;
  iAusgestecktBeimOeffnen_ = box_.iAusgesteckt();
  ++iOeffnungen_;
  return hOffen_;
}

bool InProcLink::boGueltig(THandle h) const {
  // Opened at count 0, then unplugged and replugged, the count is 1 and the handle stays dead.
  // OpenPort also refuses until CloseHandle has released it.
  return h != INVALID_HANDLE_VALUE && h == hOffen_ && box_.boEingesteckt() &&
         box_.iAusgesteckt() == iAusgestecktBeimOeffnen_;
}

bool InProcLink::GetCommState(THandle h, TDcb& dcb) {
  if (!boGueltig(h)) return false;
  dcb = dcb_;
  dcb.DCBlength = sizeof(TDcb);
  // The box's own rate is reported, whatever SetCommState stored.
  dcb.BaudRate = box_.Werte().lwBaudRate;
  return true;
}

bool InProcLink::SetCommState(THandle h, const TDcb& dcb) {
  if (!boGueltig(h)) return false;
  dcb_ = dcb;
  return true;
}

bool InProcLink::SetCommTimeouts(THandle h, const TCommTimeouts& t) {
  if (!boGueltig(h)) return false;
  timeouts_ = t;
  return true;
}

bool InProcLink::ReadFile(THandle h, char* pBuf, size_t iMax, size_t& iGot) {
  iGot = 0;
  if (!boGueltig(h)) return false;
  // Success with iGot = 0 means no reply is due yet; the call does not wait.
  iGot = box_.iSende(pBuf, iMax);
  return true;
}

bool InProcLink::WriteFile(THandle h, const char* pBuf, size_t iLen, size_t& iWritten) {
  iWritten = 0;
  if (!boGueltig(h)) return false;
  // Fails one write without passing any byte to the box. An invalid handle returns earlier and
  // leaves the flag set.
  if (boFailNextWrite_) {
    boFailNextWrite_ = false;
    return false;
  }
  box_.Empfange(pBuf, iLen);
  iWritten = iLen;
  return true;
}

void InProcLink::CloseHandle(THandle h) {
  // Does not ask boGueltig, so a handle can still be released after the box was unplugged.
  if (h != INVALID_HANDLE_VALUE && h == hOffen_) hOffen_ = INVALID_HANDLE_VALUE;
}

void InProcLink::Unplug() { box_.Ausstecken(); }

void InProcLink::Replug() { box_.Einstecken(); }
