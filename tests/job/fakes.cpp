/*
 * Runs a job text on a fake host, machine and dialogs and compares the steps it gives with an
 * expected list. Einer pulls one step from the program and Ausfuehren writes it back to the fake
 * position and relay echoes before the next pull, so later steps see what earlier ones left. The
 * last target stays in ziel between pulls, whether they come singly or in blocks. PruefeFall ties
 * this together for one table row.
 */
#include "fakes.h"
#include "support/machine_setup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

// A break at the end adds no empty line: "a\n" is one line, and an empty text has none. The lines
// are copies, so s may go away afterwards.
void TFakeHost::SetzeText(std::string_view s) {
  asZeilen.clear();
  size_t i = 0;
  while (i < s.size()) {
    size_t e = s.find('\n', i);
    if (e == std::string_view::npos) e = s.size();
    std::string_view z = s.substr(i, e - i);
    if (!z.empty() && z.back() == '\r') z.remove_suffix(1);
    asZeilen.emplace_back(z);
    i = e + 1;
  }
  sGanzerText.clear();
  for (const std::string& z : asZeilen) sGanzerText += (sGanzerText.empty() ? "" : "\r\n") + z;
}

std::string_view TFakeHost::Line(int32_t n) {
  ++iLineCalls;
  if (n < 0 || n >= LineCount()) return {};
  return asZeilen[n];
}

int32_t TFakeHost::LineStart(int32_t n) {
  int32_t o = 0;
  for (int32_t k = 0; k < n && k < LineCount(); ++k) o += static_cast<int32_t>(asZeilen[k].size()) + 2;
  return o;
}

void TFakeHost::SetzelaengenSensorGeeicht(TSetzeSensor i) {
  aSensor.push_back(i);
  if (OnSensor) OnSensor(i);
}

TFakeMaschine::TFakeMaschine() {
  // Neither array has an initializer, so without the fills their levels would be indeterminate.
  echo.fill(cNoC);
  input.fill(cNoC);
  SetzeJobAchsen(par, 1);
}

void TFakeMaschine::SetzeKoord(int a, double re) {
  aKoord.emplace_back(a, re);
  pos[a] = re;
}

TModalResult TFakeDialogs::MessageDlg(const std::string& s, TMsgDlgType, TMsgDlgButtons) {
  // The count before the push is the index of this question's answer.
  const size_t n = asFragen.size();
  asFragen.push_back(s);
  return n < aAntworten.size() ? aAntworten[n] : TModalResult::mrCancel;
}

namespace {
// Indexed by the TBewegart value, so the order must be that of the enum, with cWarte last.
const char* const acNamen[] = {"cfertig",      "cSchnell",      "cBohr",       "cUnbohr",        "cFraes",
                               "cSensorSuch",  "cSensorFrei",   "cReferenzSuch", "cReferenzFrei", "cZuStart",
                               "cSpindelToggle", "cKuehlToggle", "cWarte"};
}

std::string sArtName(TBewegart i) { return i <= cWarte ? acNamen[i] : "?"; }

bool boArtAusName(const std::string& s, TBewegart& i) {
  for (int k = 0; k <= cWarte; ++k) {
    if (s == acNamen[k]) {
      i = static_cast<TBewegart>(k);
      return true;
    }
  }
  return false;
}

bool operator==(const TSchritt& a, const TSchritt& b) {
  if (a.iArt != b.iArt) return false;
  if (a.iArt == cfertig) return true;  // its target is not meaningful
  for (int k = 0; k < 4; ++k)
    if (std::fabs(a.ziel[k] - b.ziel[k]) > 1e-9) return false;
  return true;
}

std::string sSchritt(const TSchritt& s) {
  std::string r = sArtName(s.iArt);
  for (double v : s.ziel) {
    char ac[40];
    // Adding 0.0 turns -0 into 0, which keeps a minus sign out of the text.
    std::snprintf(ac, sizeof ac, " %.10g", v + 0.0);
    r += ac;
  }
  return r;
}

TJobAufbau::TJobAufbau() : services{nullptr, &dialogs, nullptr, nullptr}, prog(host, maschine, services) {}

TJobAufbau::TJobAufbau(std::string_view sText) : TJobAufbau() { host.SetzeText(sText); }

TSchritt TJobAufbau::Einer() {
  TSchritt s;
  prog.NextMove(ziel, s.iArt);
  s.ziel = ziel;
  Ausfuehren(s);
  return s;
}

std::vector<TSchritt> TJobAufbau::WeiterInBloecken(size_t iBlock, int iMax) {
  std::vector<TSchritt> a;
  std::vector<TVorschauSchritt> aBlock(iBlock);
  const auto fnNimm = [&](const TVorschauSchritt& v) {
    a.push_back(TSchritt{v.iBewegart, v.areZiel});
    Ausfuehren(a.back());
  };
  const auto fnLauf = [&](const TVorschauSchritt* p, size_t k) {
    for (size_t i = 0; i < k; ++i) fnNimm(p[i]);
  };
  // The limit is tested only between blocks, so the result can be longer than iMax. A block of no
  // steps ends the loop, which could otherwise spin forever.
  while (static_cast<int>(a.size()) < iMax && (a.empty() || a.back().iArt != cfertig)) {
    if (VorschauBlock(prog, ziel, aBlock.data(), aBlock.size(), fnLauf, fnNimm) == 0) break;
  }
  return a;
}

void TJobAufbau::Ausfuehren(const TSchritt& s) {
  if (!boAusfuehren) return;
  auto kipp = [](TLeitung& l) { l = l == cHigh ? cLow : cHigh; };
  switch (s.iArt) {
    case cSpindelToggle:
      kipp(maschine.echo[cOutSpindel]);
      break;
    case cKuehlToggle:
      kipp(maschine.echo[cOutKuehlung]);
      break;
    case cSchnell:
    case cFraes:
    case cZuStart:
      // The fourth axis keeps its value, as only x, y and z are followed.
      maschine.pos = {s.ziel[0], s.ziel[1], s.ziel[2], maschine.pos[3]};
      break;
    case cBohr:
    case cUnbohr:
      maschine.pos[2] = s.ziel[2];
      break;
    // These targets are distances, so they are added to the position instead of replacing it.
    case cReferenzSuch:
    case cReferenzFrei:
    case cSensorSuch:
      for (int k = 0; k < 4; ++k) maschine.pos[k] += s.ziel[k];
      break;
    default:
      break;
  }
}

std::vector<TSchritt> TJobAufbau::Weiter(int iMax) {
  std::vector<TSchritt> a;
  for (int k = 0; k < iMax; ++k) {
    a.push_back(Einer());
    if (a.back().iArt == cfertig) break;
  }
  return a;
}

std::vector<TSchritt> TJobAufbau::Lauf(TProgrammArt iArt, int iMax) {
  prog.ResetProgramm(iArt);
  return Weiter(iMax);
}

std::string sSchritte(const std::vector<TSchritt>& a) {
  std::string r;
  for (const auto& s : a) r += "  " + (s.iArt == cfertig ? std::string("cfertig") : sSchritt(s)) + "\n";
  return r;
}

void PruefeFall(const TFall& f) {
  TJobAufbau a(f.sText);
  if (f.Aufbau) f.Aufbau(a);
  // The set-up must come before the reset, and height and pass after it so that they override what
  // the reset left.
  a.prog.ResetProgramm(f.iArt);
  a.prog.iIstHoehe = f.iHoehe;
  if (f.iPass > 0) a.prog.byAktuelleWiederholung = static_cast<uint8_t>(f.iPass);
  if (f.boInitRelais) a.prog.InitRelais();
  // Five pulls beyond the expected count let surplus steps show up in the message instead of being
  // cut off.
  const std::vector<TSchritt> aIst = a.Weiter(static_cast<int>(f.aErwartet.size()) + 5);
  EXPECT_EQ(aIst, f.aErwartet) << f.sName << "\nexpected:\n" << sSchritte(f.aErwartet) << "got:\n" << sSchritte(aIst);
}
