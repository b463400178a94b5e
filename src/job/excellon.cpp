// Excellon drilling: detection and unit, the end command, the tool table, the
// drill cycle and the tool change with its prompt, park and measuring.
#include "job/program.h"
#include "machine/messages.h"

namespace {

constexpr std::string_view csZeilenumbruch = "\r\n\r\n";

}  // namespace

bool TFraesprogramm::boKommentarRegeln(const TZeile& z, TPunkt& areZiel, TBewegart& iBewegart, bool& boNochmal) {
  const std::string_view s = z.s;
  if (s == "%") {
    boIstExcellon = true;
    return false;
  }
  if (!boIstExcellon || s.empty()) return false;
  if (s[0] == 'M') {
    if (iX == 71) MMproExcellonUnit = creMilliTausendstel;
    if (iX != 30) return false;
    EndPark(areZiel, iBewegart);
    return true;
  }
  if (s[0] != 'T' || iJetztArt != fraesen || iX < 0 || iX >= ciWerkzeugZahl) return false;
  if (z.byZahlZahlen == 2) {
    WerkzeugTabelle(s);
    return false;
  }
  if (z.byZahlZahlen == 1) return boWerkzeugWechsel(areZiel, iBewegart, boNochmal);
  return false;
}

// End of the job: the park program, to its end, in every mode.
void TFraesprogramm::EndPark(TPunkt& areZiel, TBewegart& iBewegart) {
  const bool boOhneRelais = iJetztArt != fraesen;
  ResetProgramm(NachPark);
  boEndPark_ = true;
  boParkOhneRelais_ = boOhneRelais;
  NextMove(areZiel, iBewegart);
}

// T01C0.0236 gives "T01", two blanks and "0.0236".
void TFraesprogramm::WerkzeugTabelle(std::string_view s) {
  std::string sEintrag(s.substr(0, 3));
  sEintrag += "  ";
  for (size_t i = 4; i < s.size() && (s[i] == '.' || (s[i] >= '0' && s[i] <= '9')); ++i) sEintrag += s[i];
  asWerkzeug[iX] = std::move(sEintrag);
}

void TFraesprogramm::Bohrzyklus(TPunkt& areZiel, TBewegart& iBewegart) {
  const double reSicher = maschine_.reParameter(0, cEditHoeheTiefe);
  switch (byStepInZeile) {
    case 0:
      // The preview joins the holes in drilling order.
      iBewegart = iJetztArt == Vorschau ? cFraes : cSchnell;
      iIstHoehe = BinOben;
      areZiel = {iX * MMproExcellonUnit, iY * MMproExcellonUnit, reSicher, 0};
      break;
    case 1:
      iBewegart = cBohr;
      iIstHoehe = BinUnten;
      areZiel = {0, 0, -byAktuelleWiederholung * maschine_.reParameter(2, cEditHoeheTiefe), 0};
      break;
    default:
      iBewegart = cUnbohr;
      iIstHoehe = BinOben;
      areZiel = {0, 0, reSicher, 0};
      boZeileBeendet = true;
      break;
  }
  ++byStepInZeile;
}

// A tool line on the machine: park, ask, measure. True when it produced a step;
// boNochmal when the line is to be examined again at once.
bool TFraesprogramm::boWerkzeugWechsel(TPunkt& areZiel, TBewegart& iBewegart, bool& boNochmal) {
  if (boWerkzeugBleibt && byStepInZeile < cbyWechselFrage) return false;
  // The first tool is neither parked for nor measured.
  if (!boHatWerkzeug && byStepInZeile == 0) byStepInZeile = cbyWechselFrage;
  if (byStepInZeile < cbyWechselFrage) {
    UnterProgramm(NachPark, areZiel, iBewegart);
    return true;
  }
  if (byStepInZeile == cbyWechselFrage) {
    WerkzeugFrage();
    boNochmal = true;
    return false;
  }
  if (byStepInZeile < cbyWechselFertig) {
    UnterProgramm(WLaenge, areZiel, iBewegart);
    return true;
  }
  return false;
}

void TFraesprogramm::WerkzeugFrage() {
  const bool boErstes = !boHatWerkzeug;
  const std::string& sEintrag = asWerkzeug[iX];
  std::string s = boErstes ? Message15 + sEintrag + Message15a : Message14 + sEintrag + " " + Message14a;
  s += csZeilenumbruch;
  s += Message16 + Message16a;
  // Closing the dialog, or having none, counts as Cancel.
  TModalResult iAntwort = TModalResult::mrCancel;
  ++iWerkzeugFragen_;
  if (services_.dialogs)
    iAntwort = services_.dialogs->MessageDlg(s, TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNoCancel);
  if (iAntwort != TModalResult::mrYes && iAntwort != TModalResult::mrNo) {
    byAktuelleWiederholung = static_cast<uint8_t>(iWiederholungen() + 1);
    boGAbbruch_ = true;  // a G-code job has no passes to run out
    return;
  }
  if (iAntwort == TModalResult::mrNo) boWerkzeugBleibt = true;
  byStepInZeile = boErstes ? cbyWechselFertig : cbyWechselMessen;
  const bool boMessbar = maschine_.iInputPegel(cInSensor) != cNoC && oMyMemo.iReferenzReiheZahl() > 1 &&
                         oMyMemo.boZReferenzOben();
  if (!boMessbar) byStepInZeile = cbyWechselFertig;
  boHatWerkzeug = true;
}

// One step of an operation program inside the current line.
void TFraesprogramm::UnterProgramm(TProgrammArt iArt, TPunkt& areZiel, TBewegart& iBewegart) {
  iJetztArt = iArt;
  NextMove(areZiel, iBewegart);
  iJetztArt = fraesen;
}
