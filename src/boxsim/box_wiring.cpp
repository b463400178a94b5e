/*
 * Reads settings files into lines and builds the pin wiring from them. A file is loaded as raw
 * text, split without line ends, checked for its header and then read as pairs of signal line and
 * invert line, outputs before inputs. The new wiring is assembled in a separate object, and its
 * own pin lookup serves to spot signals already given away.
 */
#include "boxsim/box_wiring.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// Line as an integer, or iVorgabe when the whole line is no integer.
int iZahlOder(const std::string& s, int iVorgabe) {
  int iWert = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), iWert);
  // The whole line must be a number: "3" counts, while "3 ", "+3" or a value too large for int
  // gives iVorgabe.
  if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return iVorgabe;
  return iWert;
}

// Invert line: its first character read as a digit is not 0.
bool boErstesZeichenNichtNull(const std::string& s) {
  return !s.empty() && s[0] >= '1' && s[0] <= '9';
}

}  // namespace

std::vector<std::string> asBoxConfigZeilen(const std::string& sText) {
  std::vector<std::string> as;
  std::istringstream in(sText);
  std::string s;
  while (std::getline(in, s)) {
    // The file is opened in binary mode, so the CR of a CR LF end is still there. A last line
    // without a line end counts as well.
    if (!s.empty() && s.back() == '\r') s.pop_back();
    as.push_back(s);
  }
  return as;
}

bool boLiesBoxConfigDatei(const std::string& sDateiName, std::string& sText) {
  std::ifstream in(sDateiName, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  // An empty file still returns true with empty text; the readers then reject it for lack of a
  // header.
  text << in.rdbuf();
  sText = text.str();
  return true;
}

TBoxVerdrahtung TBoxVerdrahtung::Leer() {
  TBoxVerdrahtung v;
  // Zero-initialised entries would mean signal 0, the X step output and X switch, so the value for
  // none has to be filled in.
  v.abyAusgang.fill(cBoxOutKeins);
  v.abyEingang.fill(cBoxInKeins);
  return v;
}

TBoxVerdrahtung TBoxVerdrahtung::Standard() {
  TBoxVerdrahtung v = Leer();
  v.abyAusgang = {cBoxOutBereit, cBoxOutTaktX, cBoxOutRichtungX, cBoxOutTaktY, cBoxOutRichtungY,
                  cBoxOutTaktZ,  cBoxOutRichtungZ, cBoxOutTaktA, cBoxOutRichtungA, cBoxOutSpindel,
                  cBoxOutKuehlung, cBoxOutKeins};
  v.abyEingang = {cBoxInRefX, cBoxInRefY, cBoxInRefZ, cBoxInSensor, cBoxInStartPause};
  return v;
}

int TBoxVerdrahtung::iAusgangsPin(int iSignal) const {
  for (int i = 0; i < cBoxAusgangsPins; ++i)
    if (abyAusgang[i] == iSignal && iSignal < cBoxAusgangsSignale) return i;
  return -1;
}

int TBoxVerdrahtung::iEingangsPin(int iSignal) const {
  for (int i = 0; i < cBoxEingangsPins; ++i)
    if (abyEingang[i] == iSignal && iSignal < cBoxEingangsSignale) return i;
  return -1;
}

bool TBoxVerdrahtung::boLeseConfig(const std::string& sDateiName) {
  std::string sText;
  return boLiesBoxConfigDatei(sDateiName, sText) && boLeseConfigText(sText);
}

bool TBoxVerdrahtung::boLeseConfigText(const std::string& sText) {
  std::vector<std::string> as = asBoxConfigZeilen(sText);
  if (as.empty() || as[0] != cBoxConfigKopf) return false;
  // Line numbers start at 1. A line past the end reads as empty, which means no signal and not
  // inverted, so a short file still succeeds.
  auto sZeile = [&as](size_t iNr) { return iNr <= as.size() ? as[iNr - 1] : std::string(); };

  TBoxVerdrahtung neu = Leer();
  size_t iNr = 2;  // line 2: output pin 1
  for (int i = 0; i < cBoxAusgangsPins; ++i, iNr += 2) {
    int iSignal = iZahlOder(sZeile(iNr), cBoxOutKeins);
    if (iSignal < 0 || iSignal > cBoxOutKeins) iSignal = cBoxOutKeins;
    if (neu.iAusgangsPin(iSignal) >= 0) iSignal = cBoxOutKeins;  // the first pin keeps it
    neu.abyAusgang[i] = static_cast<uint8_t>(iSignal);
    neu.aboAusgangInvers[i] = boErstesZeichenNichtNull(sZeile(iNr + 1));
  }
  for (int i = 0; i < cBoxEingangsPins; ++i, iNr += 2) {  // line 26: input pin 10
    int iSignal = iZahlOder(sZeile(iNr), cBoxInKeins);
    if (iSignal < 0 || iSignal > cBoxInKeins) iSignal = cBoxInKeins;
    if (neu.iEingangsPin(iSignal) >= 0) iSignal = cBoxInKeins;
    neu.abyEingang[i] = static_cast<uint8_t>(iSignal);
    neu.aboEingangInvers[i] = boErstesZeichenNichtNull(sZeile(iNr + 1));
  }
  *this = neu;
  return true;
}
