/*
 * Settles the device path from the command line, else from the port file, and cleans and stores
 * that setting. Loading and saving pass through the same clean-up, so a saved path reads back
 * unchanged.
 */
#include "platform/port_choice.h"

namespace {
std::string sDateiPfad(const std::string& sStartVerzeichnis) {
  if (sStartVerzeichnis.empty()) return cPortDatei;
  return sStartVerzeichnis + (sStartVerzeichnis.back() == '/' ? "" : "/") + cPortDatei;
}
}  // namespace

TPortWahl PortWahl(int argc, char** argv, const std::string& sStartVerzeichnis) {
  TPortWahl w;
  // The first --port decides and later ones are not looked at; an empty path counts as a missing
  // one.
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) != "--port") continue;
    if (i + 1 >= argc || argv[i + 1][0] == '\0') {
      w.boOk = false;
      return w;
    }
    w.sPfad = argv[i + 1];
    w.boKommandozeile = true;
    return w;
  }
  w.sPfad = sPortEinstellung(sStartVerzeichnis);
  return w;
}

std::string sPortPfadBereinigt(const std::string& s) {
  // Without a break iEnde is npos, and substr then takes the whole string.
  const size_t iEnde = s.find_first_of("\r\n");
  const std::string sZeile = s.substr(0, iEnde);
  const size_t iVon = sZeile.find_first_not_of(" \t");
  if (iVon == std::string::npos) return "";
  const size_t iBis = sZeile.find_last_not_of(" \t");
  // "  /dev/ttyS0 " gives iVon 2 and iBis 11, so 10 characters.
  return sZeile.substr(iVon, iBis - iVon + 1);
}

std::string sPortEinstellung(const std::string& sStartVerzeichnis) {
  std::string s;
  // A failed read gives the same empty result as an empty file.
  if (iLeseDatei(sDateiPfad(sStartVerzeichnis), s) != TLesen::gelesen) return "";
  return sPortPfadBereinigt(s);
}

TSpeichern iSpeicherePortEinstellung(const std::string& sStartVerzeichnis, const std::string& sPfad) {
  const std::string s = sPortPfadBereinigt(sPfad);
  return iSpeichereDatei(sDateiPfad(sStartVerzeichnis), s.empty() ? "" : s + "\n");
}
