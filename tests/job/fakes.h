// Stand-ins for the main window, the machine object and the dialogs, and a
// runner that pulls the steps of a program and records them.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "job/program.h"

class TFakeHost : public IJobHost {
 public:
  std::vector<std::string> asZeilen;
  std::vector<std::pair<int32_t, int32_t>> aAuswahl;
  bool boSpindelCheck = false;
  bool boKuehlCheck = false;
  int iReihe = 1;
  int iReiheZahl = 8;
  bool boZOben = true;
  std::vector<TSetzeSensor> aSensor;
  std::function<void(TSetzeSensor)> OnSensor;
  int iLineCalls = 0;
  // The lines also as one text in the memo's form, as the window's job memo
  // gives it (Text()); without it the host has lines only.
  bool boGanzerText = false;
  std::string sGanzerText;

  // Lines split at "\n", a "\r" before it dropped; offsets count "\r\n".
  void SetzeText(std::string_view s);
  std::string_view Text() override { return boGanzerText ? std::string_view(sGanzerText) : std::string_view(); }
  int32_t LineCount() override { return static_cast<int32_t>(asZeilen.size()); }
  std::string_view Line(int32_t n) override;
  int32_t LineStart(int32_t n) override;
  void Select(int32_t iStart, int32_t iLength) override { aAuswahl.emplace_back(iStart, iLength); }
  bool boCheckBoxSpindel() override { return boSpindelCheck; }
  bool boCheckBoxKuehlung() override { return boKuehlCheck; }
  int iReferenzReihe() override { return iReihe; }
  int iReferenzReiheZahl() override { return iReiheZahl; }
  bool boZReferenzOben() override { return boZOben; }
  void SetzelaengenSensorGeeicht(TSetzeSensor i) override;
};

class TFakeMaschine : public IJobMaschine {
 public:
  TPunkt pos{};
  std::array<std::array<double, 18>, 4> par{};
  std::array<bool, 4> grosse{true, true, true, true};
  std::array<TLeitung, cOutZahl> echo;
  std::array<TLeitung, cInZahl> input;
  TPunkt park{};
  TPunkt offs{};
  TPunkt refPos{};
  std::vector<std::pair<int, double>> aKoord;

  // Safety height 10, depth 1, one pass, 200 steps, 1 microstep, pitch 2.
  TFakeMaschine();
  TPunkt rPosition() override { return pos; }
  double reParameter(int a, int i) const override { return par[a][i]; }
  bool boReferenzGrosseZahl(int a) const override { return grosse[a]; }
  TLeitung iEchoAusgabe(uint16_t w) const override { return echo[w]; }
  TLeitung iInputPegel(int i) const override { return input[i]; }
  TPunkt rParkPos() const override { return park; }
  double reSensorPosOffs(int a) const override { return offs[a]; }
  void SetzeSensorPosOffs(int a, double re) override { offs[a] = re; }
  void SetzeKoord(int a, double re) override;
  double reReferenzPos(int a) const override { return refPos[a]; }
  // Where the travel begins, for the axes whose bit is set (homed).
  TPunkt wegAb{};
  uint8_t byWegAb = 0;
  bool boWegAnfang(int a, double& re) const override {
    re = wegAb[a];
    return (byWegAb >> a) & 1;
  }
};

class TFakeDialogs : public IDialogs {
 public:
  std::vector<TModalResult> aAntworten;  // answered in turn; Cancel when used up
  std::vector<std::string> asFragen;
  TModalResult MessageDlg(const std::string& s, TMsgDlgType, TMsgDlgButtons) override;
  TFileDialogResult OpenDialog(const TFileDialogRequest&) override { return {}; }
  TFileDialogResult SaveDialog(const TFileDialogRequest&) override { return {}; }
};

struct TJobAufbau;
struct TSchritt {
  TBewegart iArt = cfertig;
  TPunkt ziel{};
};
// cfertig steps compare by kind only.
bool operator==(const TSchritt& a, const TSchritt& b);
inline TSchritt S(TBewegart i, double x = 0, double y = 0, double z = 0, double a = 0) { return {i, {x, y, z, a}}; }
std::string sSchritte(const std::vector<TSchritt>& a);

// A table case: text, program, set-up before the reset, height and pass after it.
struct TFall {
  const char* sName;
  const char* sText;
  TProgrammArt iArt = fraesen;
  std::function<void(TJobAufbau&)> Aufbau;
  TIstHoehe iHoehe = BinVariabel;
  int iPass = 0;          // 0: as the reset left it
  bool boInitRelais = false;
  std::vector<TSchritt> aErwartet;
};
void PruefeFall(const TFall& f);
std::string sSchritt(const TSchritt& s);
inline void PrintTo(const TSchritt& s, std::ostream* os) { *os << sSchritt(s); }
std::string sArtName(TBewegart i);
bool boArtAusName(const std::string& s, TBewegart& i);

// Host, machine, dialogs and the interpreter on them.
struct TJobAufbau {
  TFakeHost host;
  TFakeMaschine maschine;
  TFakeDialogs dialogs;
  TServices services;
  TFraesprogramm prog;
  // Carry relay toggles out and follow the targets with the position, as job
  // control and the move layer would.
  bool boAusfuehren = true;

  TJobAufbau();
  explicit TJobAufbau(std::string_view sText);
  // Pulls steps after a reset to iArt until cfertig or iMax steps; cfertig is the last.
  std::vector<TSchritt> Lauf(TProgrammArt iArt, int iMax = 10000);
  // Pulls steps without a reset.
  std::vector<TSchritt> Weiter(int iMax = 10000);
  TSchritt Einer();
  // The same in blocks of iBlock steps, as the full preview pulls them (the
  // plain lines by the preview's own path).
  std::vector<TSchritt> WeiterInBloecken(size_t iBlock, int iMax = 10000);
  // Carries a step out on the fakes (relays, position), as boAusfuehren asks.
  void Ausfuehren(const TSchritt& s);
  TPunkt ziel{};
};
