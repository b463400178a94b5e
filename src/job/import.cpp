// Whether an opened job file needs the import, and the dispatch.
#include "job/import.h"

#include "job/import_intern.h"

std::vector<std::string> TeileZeilen(std::string_view sText) {
  std::vector<std::string> a;
  size_t i = 0;
  while (i < sText.size()) {
    const size_t e = sText.find_first_of("\r\n", i);
    if (e == std::string_view::npos) {
      a.emplace_back(sText.substr(i));
      break;
    }
    a.emplace_back(sText.substr(i, e - i));
    i = e + 1;
    if (sText[e] == '\r' && i < sText.size() && sText[i] == '\n') ++i;
  }
  return a;
}

std::vector<std::string> TImportErgebnis::Zeilen() const { return TeileZeilen(sText); }

void TImportErgebnis::LehneAb(TImportAblehnung i, int iZeile0) {
  if (boAbgelehnt()) return;
  iAblehnung = i;
  iFehlerZeile = iZeile0 + 1;
}

void TImportErgebnis::Unbekannt(std::string_view sName) {
  for (TUnbekannterBefehl& b : aUnbekannt)
    if (b.sName == sName) {
      ++b.iAnzahl;
      return;
    }
  aUnbekannt.push_back({std::string(sName), 1});
}

namespace {

std::string_view Ohne(std::string_view z) {
  while (!z.empty() && (z.back() == '\r' || z.back() == ' ' || z.back() == '\t')) z.remove_suffix(1);
  return z;
}

// A line that is s, with nothing after it but the spaces, tabs and CR that
// Ohne() takes away.
bool boZeileIst(std::string_view sText, std::string_view s) {
  for (size_t i = sText.find(s); i != std::string_view::npos; i = sText.find(s, i + 1)) {
    if (i != 0 && sText[i - 1] != '\n') continue;
    size_t e = i + s.size();
    while (e < sText.size() && (sText[e] == '\r' || sText[e] == ' ' || sText[e] == '\t')) ++e;
    if (e == sText.size() || sText[e] == '\n') return true;
  }
  return false;
}

// A line "%" or "M48" anywhere. Found by the library's search for the text
// rather than line by line: an HPGL file, which has neither, is read at memory speed.
bool boIstExcellon(std::string_view sText) { return boZeileIst(sText, "%") || boZeileIst(sText, "M48"); }

// A drill line the line reader misreads: decimals, a missing axis, or a tool
// number that is not two digits.
bool boExcellonZeileFalsch(std::string_view z, bool& boNachProzent) {
  if (z.empty()) return false;
  if (z == "%") { boNachProzent = true; return false; }
  if (z.substr(0, 6) == "METRIC" || z.substr(0, 4) == "INCH" || z == "M72") return true;
  if (z == "M71" && !boNachProzent) return true;
  if (z[0] == 'Y') return true;
  if (z[0] == 'X') return z.find('.') != std::string_view::npos || z.find('Y') == std::string_view::npos;
  if (z[0] == 'T') {
    size_t n = 1;
    while (n < z.size() && z[n] >= '0' && z[n] <= '9') ++n;
    return n != 3;
  }
  return false;
}

bool boExcellonFalsch(std::string_view sText) {
  bool boNachProzent = false, boFalsch = false;
  JedeZeile(sText, [&](std::string_view z) {
    boFalsch = boExcellonZeileFalsch(Ohne(z), boNachProzent);
    return !boFalsch;
  });
  return boFalsch;
}

bool boZeichnet(uint16_t n) { return n == Code("PU") || n == Code("PD") || n == Code("PA") || n == Code("PR"); }

// Curves, rectangles and wedges, which the line reader does not know at all.
bool boKurve(uint16_t n) {
  static constexpr uint16_t a[] = {Code("CI"), Code("AA"), Code("AR"), Code("AT"), Code("RT"), Code("BZ"), Code("BR"),
                                   Code("EA"), Code("ER"), Code("RA"), Code("RR"), Code("EW"), Code("WG")};
  for (uint16_t c : a)
    if (c == n) return true;
  return false;
}

}  // namespace

// An HPGL command the line reader misreads: not first on its line, not at the
// line's start, lower case, relative, decimals, a coordinate list, or scaling
// and polygons it does not know; any curve.
bool boHpglFalsch(std::string_view sText, bool boSchlicht) {
  THpglLeser leser(sText);
  TBefehlHpgl b;
  bool boZeichnung = false, boUnbekannt = false;
  for (;;) {
    if (boSchlicht && leser.boSchlichteZeile()) {
      boZeichnung = true;
      continue;
    }
    if (!leser.Naechster(b, 0x03)) break;
    if (b.boEigeneZeile) continue;
    if (!boZeichnet(b.iCode)) {  // the pen and plot commands, most of a file, are none of these
      if (boKurve(b.iCode)) return true;
      if ((b.iCode == Code("SC") || b.iCode == Code("IP") || b.iCode == Code("IR")) && !b.areZahlen.empty())
        boUnbekannt = true;
      if (b.iCode == Code("PM") || b.iCode == Code("EP") || b.iCode == Code("PE")) boUnbekannt = true;
      continue;
    }
    boZeichnung = true;
    if (!b.boErsterDerZeile || b.iSpalte != 0 || b.boKlein || b.iCode == Code("PR") || b.boDezimal ||
        b.areZahlen.size() > 2)
      return true;
  }
  return boZeichnung && boUnbekannt;
}

TImportArt iImportNoetig(std::string_view sText) {
  if (boIstExcellon(sText)) return boExcellonFalsch(sText) ? TImportArt::Excellon : TImportArt::keine;
  return boHpglFalsch(sText) ? TImportArt::Hpgl : TImportArt::keine;
}

TImportErgebnis WandleUm(std::string_view sText) {
  switch (iImportNoetig(sText)) {
    case TImportArt::Hpgl: return WandleHpglUm(sText);
    case TImportArt::Excellon: return WandleExcellonUm(sText);
    case TImportArt::keine: break;
  }
  TImportErgebnis e;
  e.sText.assign(sText);
  if (!e.sText.empty() && e.sText.back() != '\n') e.sText.push_back('\n');
  return e;
}
