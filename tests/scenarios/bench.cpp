/*
 * Drives the whole main window against a simulated box on a virtual clock, so a scenario runs
 * without real waiting. One settings text goes both to the config file and to the box's wiring,
 * which keeps the two in agreement. Each run loop moves the clock first and then fires the timer,
 * and the window's traffic passes through the recording link to the box. The second bench adds
 * extra link calls between timer events. Settings must be changed before the start, because they
 * are read when the config is written.
 */
#include "bench.h"

#include <unistd.h>

#include <fstream>

#include "machine/move_plan.h"
#include "settings/tables.h"

std::vector<std::string> TMitschnitt::Fahrbefehle(size_t iAb) const {
  std::vector<std::string> a;
  // The search resumes one byte after each hit, so it relies on no 'P' occurring inside a
  // command's body. A command cut off at the end of the recording is left out.
  for (size_t i = sGesendet.find('P', iAb); i != std::string::npos; i = sGesendet.find('P', i + 1))
    if (i + ciFahrBefehlLaenge <= sGesendet.size()) a.push_back(sGesendet.substr(i, ciFahrBefehlLaenge));
  return a;
}

// The format is positional, one value per line: the version, 12 outputs and 5 inputs with a "0"
// after each make 35 lines before the first axis field.
std::string sKonfigText(const TBankEinstellung& e) {
  std::vector<std::string> a;
  a.push_back(cMotorVersion);
  for (int s : e.aiAusgang) a.insert(a.end(), {std::to_string(s), "0"});
  for (int s : e.aiEingang) a.insert(a.end(), {std::to_string(s), "0"});
  // The fields of each axis in index order, then the reversal flag and the side.
  for (int iAchse = 0; iAchse < cMotorZahl; ++iAchse) {
    for (int i = 0; i < cEditGrenzen; ++i) {
      const char* s = asStartText[iAchse][i];
      // A null entry produces no line at all, so an override below takes effect only where the
      // table has a text.
      if (!s) continue;
      std::string t = s;
      if (iAchse == 0 && i == cEditAchse) t = e.sXWeg;
      if (iAchse == 1 && i == cEditAchse) t = e.sYWeg;
      if (iAchse == 0 && i == cEditHoeheTiefe) t = e.sFlugHoehe;
      if (iAchse == 2 && i == cEditHoeheTiefe) t = e.sFraesTiefe;
      if (iAchse == 0 && i == cEditRepeat) t = e.sRepeat;
      a.push_back(t);
    }
    a.insert(a.end(), {"0", "0"});
  }
  a.insert(a.end(), {"0", std::to_string(e.iReihe), std::to_string(e.iSprache), e.boSpindel ? "1" : "0",
                     e.boKuehlung ? "1" : "0", e.boDauerstrom ? "1" : "0"});
  std::string s;
  for (const std::string& z : a) s += z + "\r\n";
  return s;
}

void Werkbank::SetUp() {
  dir = std::filesystem::temp_directory_path() /
        ("con_szenario_" + std::to_string(::getpid()) + "_" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  box = std::make_unique<TBoxSim>(clock, TBoxVerdrahtung::Standard());
  // Switches inside the travel: X and Y at the large end, Z at the top.
  box->Werte().aloSchalterPos = {190 * 50, 90 * 50, 2 * 50, 0};
  box->Werte().loSensorZ = -20 * 50;
  inproc = std::make_unique<InProcLink>(*box);
  link = std::make_unique<TMitschnitt>(*inproc);
  dialogs.iDefaultAnswer = TModalResult::mrOk;
}

void Werkbank::TearDown() {
  // The window must go before its folder, and before a derived bench's link witness, which is
  // destroyed ahead of the base members.
  form.reset();
  std::filesystem::remove_all(dir);
}

void Werkbank::SchreibeKonfig() {
  std::string s = sKonfigText(einstellung);
  std::ofstream f(dir / "config.cfg", std::ios::binary);
  f << s;
  f.close();
  ASSERT_TRUE(box->Verdrahtung().boLeseConfigText(s));
}

// The program's main shows the window after creating it.
void Werkbank::Starte() {
  form = std::make_unique<TForm1>(services, *link, dir.string());
  form->Show();
}

void Werkbank::Schliesse() {
  form->Close();
  form.reset();
}

void Werkbank::Lauf(uint32_t ms) {
  for (uint32_t t = 0; t < ms;) {
    // The interval is read afresh on each pass and must not be zero. Whole ticks are run, so 500
    // ms at an interval of 55 ms takes 10 ticks and advances 550 ms.
    uint32_t i = form->Timer1.Interval();
    clock.AdvanceMillis(i);
    t += i;
    form->Timer1.Fire();
  }
}

bool Werkbank::boLaufBis(const std::function<bool()>& bo, uint32_t ms) {
  for (uint32_t t = 0; t < ms;) {
    // Checked before each tick, so a condition that already holds costs no clock time.
    if (bo()) return true;
    uint32_t i = form->Timer1.Interval();
    clock.AdvanceMillis(i);
    t += i;
    form->Timer1.Fire();
  }
  return bo();
}

void Werkbank::StarteVerbunden() {
  SchreibeKonfig();
  Starte();
  ASSERT_TRUE(boLaufBis([&] { return form->MyMachine->boIsConnect; }, 5000));
  Lauf(500);  // the version reply and the first input poll
}

void Werkbank::LadeJob(const std::vector<std::string>& asZeilen, const char* sName) {
  std::string s;
  for (const std::string& z : asZeilen) s += z + "\r\n";
  std::ofstream f(dir / sName, std::ios::binary);
  f << s;
  // The click below runs while f is still in scope, so the buffered bytes must be written out
  // first.
  f.close();
  dialogs.ChooseOpen((dir / sName).string());
  form->ButtonladeProgramm.Click();
}

void Werkbank::DrueckeMaus(TButton& b, TMouseButton m) {
  b.UserMouseDown(m, m == TMouseButton::mbLeft ? ssLeft : ssRight, 10, 10);
}

// The release: the next mouse move finds the left button no longer held.
void Werkbank::LasseMausLos(TButton& b) {
  b.UserMouseUp(TMouseButton::mbLeft, 0, 10, 10);
  b.UserMouseMove(0, 11, 10);
}

void WeckBank::StarteMitWecker() {
  SchreibeKonfig();
  // The order matters: the window is built on the witness, the wake rules need the window's
  // machine, and the two hooks call the wake rules.
  zeuge = std::make_unique<TLinkZeuge>(ZeugenLink(), clock);
  form = std::make_unique<TForm1>(services, *zeuge, dir.string());
  form->Show();
  wake = std::make_unique<TLinkWake>(M(), *zeuge, clock);
  zeuge->fnOhneWarten = [this] { return wake->boLesenOhneWarten(); };
  zeuge->fnEndeAbwarten = [this] { return wake->luEndeAbwarten(); };
  luTimer = clock.NowMicros() + cTimerMicros;
  ASSERT_TRUE(boWeckeBis([&] { return M().boIsConnect && M().byPicVersion != 0; }, 5'000'000));
  WeckeFuer(500'000);
}

uint64_t WeckBank::luNaechsterExtra() {
  const bool boDa = box->iBereit() > 0;
  uint64_t lu = wake->luFaellig(boDa);
  if (!boDa && wake->boBytesZaehlen()) {
    const uint64_t luBytes = box->luNaechstesEreignis();
    // Bytes still to come count from the box's next event, but no earlier than the rules allow
    // with bytes present. With 30000 for the event, 40000 for that limit and 100000 without bytes,
    // the result is 40000.
    if (luBytes != UINT64_MAX) lu = std::min(lu, std::max(luBytes, wake->luFaellig(true)));
  }
  return lu;
}

void WeckBank::Ereignis() {
  const uint64_t lu = luNaechsterExtra();
  // On a tie the timer event goes first.
  if (lu < luTimer) {
    clock.SetMicros(lu);
    M().Kontakt();
    ++iExtra;
  } else {
    clock.SetMicros(luTimer);
    // Counted from the planned time, so extra calls do not shift the timer's rhythm.
    luTimer += cTimerMicros;
    form->Timer1.Fire();
  }
}

bool WeckBank::boWeckeBis(const std::function<bool()>& bo, uint64_t luMaxMicros) {
  const uint64_t luEnde = clock.NowMicros() + luMaxMicros;
  while (clock.NowMicros() < luEnde) {
    if (bo()) return true;
    Ereignis();
  }
  return bo();
}
