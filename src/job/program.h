// TFraesprogramm: the one interpreter object. A pull interpreter: each NextMove
// computes exactly one step (a target and its kind) from the job text or from
// one of the built-in operation programs, and returns.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "job/gcode.h"
#include "job/jobhost.h"
#include "job/step.h"
#include "machine/host.h"
#include "machine/types.h"
#include "platform/edition.h"
#include "platform/edition_options.h"
#include "platform/services.h"

enum TProgrammArt : uint8_t {
  fraesen = 0, emulieren, Vorschau, WLaenge, Referenz, NachNull, NachX0, NachY0, NachZ0, NachPark, InSicherHoehe
};

// Tool height state; BinFalsch is never set.
enum TIstHoehe : uint8_t { BinOben = 0, BinUnten, BinVariabel, BinFalsch };

// Job commands by their first two characters (after the edition's filter).
enum TBefehl : uint8_t { bKein = 0, bPU, bPD, bPA, bPZ, bDL, bRA, bRB, bWA };

// What the line reader takes from one job line.
struct TZeile {
  std::string_view s;
  TBefehl iBefehl = bKein;
  uint8_t byZahlZahlen = 0;
  double reZ = 0;
  double reA = 0;
  bool boXyBleibt = false;
};

// Constants of the interpreter.
constexpr double MMproHgglUnit = 0.025;
constexpr double HpglUnitProMm = 40;
constexpr double creZollTausendstel = 0.0254;  // Excellon default unit, mm
constexpr double creMilliTausendstel = 0.001;  // Excellon unit after "M71", mm
constexpr int ciWerkzeugZahl = 100;
// A reference search runs at most the axis's travel plus the distance its switch
// may sit beyond the travel's end (the release distance), plus 5 % of the travel
// (at least 2 mm) for a travel entered a little short: from any place on the
// axis the switch lies within that. 200 mm travel, 9 mm release: 219 mm.
constexpr double creSuchZugabeAnteil = 0.05;
constexpr double creSuchZugabeMin = 2;         // mm
constexpr double creSuchRestMin = 0.05;        // mm: less left of a search's bound counts as its whole way
constexpr double creSensorSuchWeg = -250;      // mm, the furthest the tool goes down to the sensor
constexpr double creSensorGeeichtBis = 100000; // a Z sensor offset up to this is a calibrated height
// The highest pass counter: one more must still fit into the byte.
constexpr int ciMaxWiederholung = 254;

// Tool-change steps within an Excellon tool line.
constexpr uint8_t cbyWechselFrage = 2;
constexpr uint8_t cbyWechselMessen = 3;
constexpr uint8_t cbyWechselFertig = 11;
// The measuring program's first and last step.
constexpr uint8_t cbyMessenStart = 3;

class TFraesprogramm : public IEmulationProgramm {
 public:
  // Fields, in the documented order.
  int32_t iX = 0;
  int32_t iY = 0;
  int32_t loAktuellerIndex = 0;
  int32_t loAktuellesByte = 0;
  uint8_t byAktuelleWiederholung = 1;
  uint8_t byStepInZeile = 0;
  bool boSpindelSollAn = false;
  bool boKuehlSollAn = false;
  bool boHatWerkzeug = false;
  bool boWerkzeugBleibt = false;
  bool boIstExcellon = false;
  bool boErstLinie = true;
  bool boZeileBeendet = false;
  TIstHoehe iIstHoehe = BinVariabel;
  TProgrammArt iJetztArt = fraesen;
  // The reference run ended because a search found no switch: the axis (0..2),
  // -1 otherwise. Set with cfertig; cleared by ResetProgramm.
  int iReferenzNichtGefunden = -1;
  // The tool-length measuring ended because its sensor search went its whole
  // way without a touch: nothing was measured. Set with cfertig; cleared by
  // ResetProgramm.
  bool boSensorNichtGefunden = false;
  // Reset to a job's start and no step handed out since.
  bool boUnberuehrt() const { return iJetztArt == fraesen && boUnberuehrt_; }
  // The operator gave the job up at one of its prompts (it ends there).
  bool boAbgebrochen() const { return boGAbbruch_; }
  double MMproExcellonUnit = creZollTausendstel;
  std::array<std::string, ciWerkzeugZahl> asWerkzeug;
  IJobHost& oMyMemo;

  // create: the job memo and the main window, the machine object, the dialogs
  // for the tool-change prompt.
  TFraesprogramm(IJobHost& host, IJobMaschine& maschine, TServices& services);

  void ResetProgramm(TProgrammArt iArt);
  void NextMove(TPunkt& areZiel, TBewegart& iBewegart) override;
  // The preview's own path through the plain pen lines that make up most
  // jobs ("PU;", "PD120,-45;", "PA3,4;"): in the mode Vorschau, up to n of the
  // next steps while they come from such lines, exactly the steps and the
  // state NextMove would leave. 0 when the next step is not one of them: then
  // NextMove gives it.
  size_t VorschauSchritte(TVorschauSchritt* a, size_t n);
  void InitRelais();
  void MoveBack();
  uint8_t byProzentFertig() override;
  void ResetFuerFraesen() override { ResetProgramm(fraesen); }
  // Takes over where another interpreter stands (its cursor, passes, heights,
  // tools, relay wishes), to run the rest of its job on another machine.
  void UebernimmZustand(const TFraesprogramm& o);
  // The current line selects a drill in an Excellon job, or a G-code job is
  // at its tool change: its steps are the tool change (park, prompt, measuring).
  bool boWerkzeugZeile();
  // Tool prompts shown since the program object was made.
  int iWerkzeugFragen() const { return iWerkzeugFragen_; }
  // Readies the job to run from line n (0-based): the lines before it are
  // read for what they leave (relay wishes, tools and units, where the tool
  // is and how deep), and the first steps then lift the tool to the safety
  // height, ask for the current drill or tool, switch the relays, rapid to the
  // line's start point and plunge at the drilling speed. Call after a reset for the
  // machine and after InitRelais.
  void StarteAbZeile(int32_t n);

  // G-code jobs (gcode_lauf.cpp). The job text is read again only when it or
  // the machine limits the reader uses have changed since the last reset.
  bool boIstGcodeJob() const { return boIstGcode_; }
  // The refusal naming the line (empty: readable), and the notes of the load.
  const std::string& sGcodeFehler() const;
  const std::string& sGcodeHinweis() const;
  // Feed of the step just handed out, mm/s; 0: the machine's working speed.
  double reVorschub() const { return reVorschub_; }
  size_t iGcodeSchritte() const { return boIstGcode_ && gcode_ ? gcode_->aSchritte.size() : 0; }
  // The spindle speed a G-code job asks for at the step running (before its
  // first S, the first one); 0 for none or another kind of job.
  double reGcodeDrehzahl() const { return boIstGcode_ && gcode_ ? GcodeDrehzahl(*gcode_, iGLetzter_) : 0; }
  // The step just handed out belongs to a drilling cycle; boGcodeLoch: it is
  // the cycle's first feed down, the hole (a peck cycle's later pecks are not).
  bool boGcodeZyklus() const { return boGZyklus_; }
  bool boGcodeLoch() const { return boGLoch_; }
  // The tool of the last tool change passed (-1: none yet) and its diameter in
  // mm as its comment gives it (0: not given).
  int iGcodeWerkzeug() const { return iGWerkzeug_; }
  float reGcodeDurchmesser() const;

 private:
  IJobMaschine& maschine_;
  TServices& services_;
  // Park program entered by "M30": keep the progress shown, and outside a run on
  // the machine hand out no relay toggles (they would never be carried out).
  bool boEndPark_ = false;
  int iWerkzeugFragen_ = 0;
  bool boParkOhneRelais_ = false;
  // All axes searching together: where this run's searching began.
  bool boUnberuehrt_ = true;
  bool boSuchBegonnen_ = false;
  TPunkt areSuchStart_{};  // where the search under way began
  // The edition is fixed before the interpreter exists; read once per reset.
  const TEditionOptionen* pOptionen_ = &EditionOptionen(TEdition::VierAchsen);  // taken at each reset
  // Length of the current line, for the offset bookkeeping of the preview.
  int32_t iZeilenLaenge_ = 0;
  // A run from a line (start_line.cpp): the step of its lead-in (0: none),
  // and what the lines before the start line left.
  uint8_t byEinstieg_ = 0;
  int8_t iEinstiegSpindel_ = -1, iEinstiegKuehl_ = -1;  // -1: no RA/RB line before
  int iEinstiegWerkzeug_ = -1;                           // drill or tool chosen before, -1: none
  uint8_t byEinstiegAchsen_ = 0;                         // axes of the start point known (cbyGX...)
  double reEinstiegX_ = 0, reEinstiegY_ = 0, reEinstiegZ_ = 0;
  TIstHoehe iEinstiegHoehe_ = BinVariabel;

  // G-code job: the steps read from the text, the key of the text and limits
  // they were read with, the next step, the last motion handed out, the
  // sub-step of a relay switch-off, the line last highlighted, and the place
  // of the last target (the preview moves no machine).
  std::shared_ptr<const TGcodeJob> gcode_;
  uint64_t lwGcodeSchluessel_ = 0;
  bool boIstGcode_ = false;
  size_t iGSchritt_ = 0;
  size_t iGLetzter_ = 0;
  bool boGBewegung_ = false;
  bool boGAbbruch_ = false;
  int32_t iGMarkiert_ = -1;
  TPunkt areGPos_{};
  bool boGPos_ = false;
  double reVorschub_ = 0;
  bool boGZyklus_ = false, boGLoch_ = false;
  int32_t iGLochZeile_ = -1;  // line of the last hole reported
  int iGWerkzeug_ = -1;

  // program.cpp
  int iWiederholungen() const;
  // gcode_lauf.cpp
  void LadeGcode();
  void GcodeSchritt(TPunkt& areZiel, TBewegart& iBewegart);
  size_t GcodeVorschauSchritte(TVorschauSchritt* a, size_t n);
  void GcodeZiel(const TGSchritt& s, TPunkt& areZiel, TBewegart& iBewegart);
  bool boGcodeHalt(TPunkt& areZiel, TBewegart& iBewegart);
  bool boGcodeWerkzeug(const TGSchritt& s, TPunkt& areZiel, TBewegart& iBewegart, bool& boWeiter);
  void GcodeZeile(int32_t iZeile);
  void GcodeZurueck();
  uint8_t byGcodeProzent() const;
  // hpgl.cpp: the line loop and its steps
  void JobSchritt(TPunkt& areZiel, TBewegart& iBewegart);
  void NaechsteZeile();
  TZeile LeseZeile(std::string_view s);
  void MarkiereZeile(const TZeile& z);
  bool boBefehlsZeile(const TZeile& z) const;
  bool boNurHoehe(const TZeile& z) const;
  bool boRelaisAbgleich(TBewegart& iBewegart) const;
  TBewegart PlotterRegel(const TZeile& z);
  void SetzeZiel(const TZeile& z, TBewegart iArt, TPunkt& areZiel);
  void ZuStartRegel(TBewegart& iBewegart);
  void JobEnde(TPunkt& areZiel, TBewegart& iBewegart);
  double reZFuerHoehe(double reZ);
  // extensions.cpp
  void RelaisWunsch(const TZeile& z);
  bool boWarteFertig() const;
  // excellon.cpp: comment rules; true when they produced a step, and
  // boNochmal when the same line is to be examined again at once.
  bool boKommentarRegeln(const TZeile& z, TPunkt& areZiel, TBewegart& iBewegart, bool& boNochmal);
  void Bohrzyklus(TPunkt& areZiel, TBewegart& iBewegart);
  void WerkzeugTabelle(std::string_view s);
  bool boWerkzeugWechsel(TPunkt& areZiel, TBewegart& iBewegart, bool& boNochmal);
  void WerkzeugFrage();
  void UnterProgramm(TProgrammArt iArt, TPunkt& areZiel, TBewegart& iBewegart);
  void EndPark(TPunkt& areZiel, TBewegart& iBewegart);
  // start_line.cpp
  void LeseVorZeilen(int32_t n);
  void LeseGcodeVorZeilen(int32_t n);
  void GcodeBlockNochmal(size_t iSchritt);
  // The place, tool and relays a run from a line or a block run again starts with.
  void NimmGcodeEinstieg(const TGEinstieg& e);
  bool boEinstiegSchritt(TPunkt& areZiel, TBewegart& iBewegart);
  // operations.cpp
  void OperationSchritt(TPunkt& areZiel, TBewegart& iBewegart);
  void ReferenzSchritt(TPunkt& areZiel, TBewegart& iBewegart);
  void WLaengeSchritt(TPunkt& areZiel, TBewegart& iBewegart);
  void ParkSchritt(TPunkt& areZiel, TBewegart& iBewegart);
  void SicherHoeheSchritt(TPunkt& areZiel, TBewegart& iBewegart);
  bool boRelaisAus(TPunkt& areZiel, TBewegart& iBewegart) const;
  TPunkt SetzeSuchFahrt(int iIndexSuchart, int iSuchSchritt) const;
  int iSchalterFehlt(const TPunkt& areSuche) const;
  bool SucheGemeinsam(TPunkt& areZiel);
  bool boSuchRest(const TPunkt& areSuche, TPunkt& areZiel) const;
  TPunkt SetzeFreiFahrt(int iIndexSuchart, int iSuchSchritt) const;
  void SetzeReferenzKoord(const TPunkt& areFrei);
};

// Up to n steps of the preview in a, as the full preview pulls them: plain
// lines by VorschauSchritte (fnSchlicht sees each run of them), every other
// step by NextMove (fnEinzeln sees it, while the interpreter stands at it).
// areZiel is the target carried from step to step, as NextMove keeps it. The
// number of steps; a cfertig step is the last.
template <class FSchlicht, class FEinzeln>
size_t VorschauBlock(TFraesprogramm& prog, TPunkt& areZiel, TVorschauSchritt* a, size_t n, FSchlicht&& fnSchlicht,
                     FEinzeln&& fnEinzeln) {
  size_t i = 0;
  while (i < n) {
    if (const size_t k = prog.VorschauSchritte(a + i, n - i)) {
      fnSchlicht(a + i, k);
      i += k;
      areZiel = a[i - 1].areZiel;
      continue;
    }
    TVorschauSchritt& s = a[i++];
    s.iBewegart = cfertig;
    prog.NextMove(areZiel, s.iBewegart);
    s.areZiel = areZiel;
    fnEinzeln(s);
    if (s.iBewegart == cfertig) break;
  }
  return i;
}
