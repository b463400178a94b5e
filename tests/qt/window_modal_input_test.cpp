// The emergency and pause inputs of the box while a real modal box of the
// program is open over a running job (the tool-change prompt, the program
// stop of M0, the deferred continue warning): the input is read under the box,
// nothing moves after it, and the job stays on its line for the operator.
#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <array>
#include <fstream>

#include "machine/messages.h"
#include "window_fixture.h"

namespace {

// PIN 13 carries the emergency circuit and PIN 15 the pause key, in place of
// the demo's sensor and start key (no tool measuring, so the change is quick).
constexpr int ciZeilePin13 = 32, ciZeilePin15 = 34;

const char* const csBohrJob = "%\r\nT01C0.0236\r\nT02C0.0354\r\n%\r\nT01\r\nX0200Y0200\r\nT02\r\nX0400Y0200\r\nM30\r\n";
// M0 at the clearance height, after a cut with the spindle on.
const char* const csHaltJob =
    "G21 G90\r\nM3\r\nG0 Z2\r\nG0 X2 Y2\r\nG1 Z-0.5 F120\r\nG1 X5 F300\r\nG0 Z2\r\nM0\r\nG0 X8\r\nG1 Z-0.5 "
    "F120\r\nG0 Z2\r\nM30\r\n";

class WindowModalInput : public WindowBench {
 protected:
  void SetUp() override {
    WindowBench::SetUp();
    std::string s = sDemoKonfiguration();
    SetzeZeile(s, ciZeilePin13, std::to_string(cInDrahtOk));
    SetzeZeile(s, ciZeilePin15, std::to_string(cInPause));
    std::ofstream(dir / "config.cfg", std::ios::binary) << s;
    StelleDemoBoxEin(*box, dir.string());
    box->SetzeSignal(cBoxInDrahtOk, true);
  }
  static void SetzeZeile(std::string& s, int iZeile, const std::string& sWert) {
    size_t i = 0;
    for (int z = 1; z < iZeile; ++z) i = s.find("\r\n", i) + 2;
    s.replace(i, s.find("\r\n", i) - i, sWert);
  }

  // Connected with the job loaded through the scripted file choice; every box
  // from then on is a real Qt one.
  void LadeUndStarte(const char* sName, const char* sJob) {
    std::ofstream(dir / sName, std::ios::binary) << sJob;
    OpenConnected(true);
    services.dialogs = &dialogs;
    LoadJob(sName);
    services.dialogs = &qtDialogs;
    ASSERT_TRUE(Widget(form->ButtonStart)->isEnabled()) << "the job was not loaded";
    // The circuit reads open until the box's first input byte is in.
    ASSERT_TRUE(RunUntil([&] { return form->MyMachine->iInputPegel(cInDrahtOk) == cHigh; }, 2000));
    QTest::mouseClick(Widget<QPushButton>(form->ButtonStart), Qt::LeftButton);
  }

  // fn sees each modal message box once, from inside the box's own event loop,
  // and answers it; a box it leaves open is asked again 20 ms later.
  void BeantworteKaesten(std::function<bool(QMessageBox*)> fn) {
    fnKasten_ = std::move(fn);
    waechter_.setInterval(20);
    QObject::connect(&waechter_, &QTimer::timeout, [this] {
      auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!m || boImKasten_) return;
      boImKasten_ = true;
      aTexte.push_back(m->text().toStdString());
      if (!fnKasten_(m)) aTexte.pop_back();
      boImKasten_ = false;
    });
    waechter_.start();
  }
  static bool Beginnt(const std::string& s, const std::string& sAnfang) { return s.rfind(sAnfang, 0) == 0; }
  static void Klicke(QMessageBox* m, QMessageBox::StandardButton b) {
    if (QAbstractButton* k = m->button(b)) return k->click();
    ADD_FAILURE() << "no such button on: " << m->text().toStdString();
    m->done(0);
  }
  // Yes where the box has it, else OK: the first tool, Message47, ...
  static void Bestaetige(QMessageBox* m) { Klicke(m, m->button(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok); }
  size_t iAnzahl(const std::string& sAnfang) const {
    size_t n = 0;
    for (const auto& s : aTexte) n += Beginnt(s, sAnfang);
    return n;
  }
  std::string sTexte() const {
    std::string s;
    for (const auto& t : aTexte) s += "\n  " + t;
    return s;
  }
  bool Steht() { return !box->boFaehrt() && form->MyMachine->iFahrzustand() == cKeineFahrt; }

  std::vector<std::string> aTexte;  // every box answered, in order

 private:
  QTimer waechter_;
  bool boImKasten_ = false;
  std::function<bool(QMessageBox*)> fnKasten_;
};

struct TFall {
  const char* sName;
  const char* sDatei;
  const char* sJob;
  const std::string* pKasten;  // the box the input comes under
  int iSignal;
  bool boAktiv;                // the level the input goes to (and stays at, for the circuit)
  const std::string* pWarnung;
  bool boHebt;                 // the pause lifts to the safety height before the relays go off
};

void PrintTo(const TFall& f, std::ostream* os) { *os << f.sName; }

class WindowModalInputFall : public WindowModalInput, public ::testing::WithParamInterface<TFall> {};

// The input changes with the box open; answered Yes, the job does not go on:
// not one move more (a pause only lifts the tool), the relays off, the job on
// the box's line, Stop and Pause off, and the warning once the machine is at
// rest.
TEST_P(WindowModalInputFall, TheInputUnderTheBoxStopsTheJob) {
  const TFall& f = GetParam();
  bool boGelesen = false, boStandImKasten = false;
  uint32_t iFahrten = 0, iFahrtenBeiWarnung = 0;
  std::array<int64_t, 3> aloKasten{};
  int32_t iZeile = -1;
  BeantworteKaesten([&](QMessageBox* m) {
    const std::string s = m->text().toStdString();
    if (Beginnt(s, *f.pKasten)) {
      iFahrten = box->iAngenommen();
      for (int i = 0; i < 3; ++i) aloKasten[static_cast<size_t>(i)] = box->loPosition(i);
      iZeile = form->MyProgramm->loAktuellerIndex;
      box->SetzeSignal(f.iSignal, f.boAktiv);
      boGelesen = RunUntil([&] {
        const int iPegel = form->MyMachine->iInputPegel(f.iSignal == cBoxInDrahtOk ? cInDrahtOk : cInPause);
        return iPegel == (f.boAktiv ? cHigh : cLow);
      }, 1000);
      Run(300);  // a key press: released before the box is answered
      if (f.iSignal == cBoxInPause) box->SetzeSignal(cBoxInPause, false);
      Run(200);
      boStandImKasten = Steht();
      Klicke(m, QMessageBox::Yes);
    } else if (Beginnt(s, *f.pWarnung)) {
      iFahrtenBeiWarnung = box->iAngenommen();
      Klicke(m, QMessageBox::Cancel);
    } else {
      Bestaetige(m);
    }
    return true;
  });
  LadeUndStarte(f.sDatei, f.sJob);
  ASSERT_TRUE(RunUntil([&] { return iAnzahl(*f.pKasten) == 1; }, 40000)) << "the box never opened" << sTexte();
  EXPECT_TRUE(boGelesen) << "the input was not read while the box was open";
  EXPECT_TRUE(boStandImKasten);
  EXPECT_TRUE(RunUntil([&] { return iAnzahl(*f.pWarnung) == 1; }, 3000)) << "no warning after the box";
  Run(1500);
  if (!f.boHebt) {
    EXPECT_EQ(box->iAngenommen(), iFahrten) << "moved after the box was answered";
  }
  EXPECT_EQ(box->iAngenommen(), iFahrtenBeiWarnung) << "moved after the warning";
  EXPECT_EQ(box->loPosition(0), aloKasten[0]);
  EXPECT_EQ(box->loPosition(1), aloKasten[1]);
  EXPECT_GE(box->loPosition(2), aloKasten[2]) << "went down after the box";
  EXPECT_TRUE(Steht());
  EXPECT_FALSE(box->boAusgangAktiv(cBoxOutSpindel));
  // On the box's line, or on the next one when the answer ended it: not run.
  EXPECT_GE(form->MyProgramm->loAktuellerIndex, iZeile);
  EXPECT_LE(form->MyProgramm->loAktuellerIndex, iZeile + 1);
  EXPECT_EQ(iAnzahl(*f.pWarnung), 1u);
  EXPECT_EQ(iAnzahl(*f.pKasten), 1u);
  EXPECT_TRUE(Widget(form->ButtonStart)->isEnabled());
  EXPECT_FALSE(Widget(form->ButtonStop)->isEnabled());
  EXPECT_FALSE(Widget(form->ButtonPause)->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Kaesten, WindowModalInputFall,
    ::testing::Values(TFall{"EmergencyUnderTheToolChange", "bohr.drl", csBohrJob, &Message14, cBoxInDrahtOk, false,
                            &Message32, false},
                      TFall{"PauseUnderTheToolChange", "bohr.drl", csBohrJob, &Message14, cBoxInPause, true,
                            &Message33, true},
                      TFall{"EmergencyUnderTheProgramStop", "halt.nc", csHaltJob, &Message97, cBoxInDrahtOk, false,
                            &Message32, false}),
    [](const ::testing::TestParamInfo<TFall>& i) { return std::string(i.param.sName); });

// The deferred warning of a pause asks whether to continue: the circuit that
// opens while it is open makes OK start nothing (it is told instead), and the
// job waits on its line until the circuit is closed and Start is pressed.
TEST_F(WindowModalInput, EmergencyUnderTheContinueWarningStartsNothing) {
  uint32_t iFahrten = 0;
  int32_t iZeile = -1;
  BeantworteKaesten([&](QMessageBox* m) {
    const std::string s = m->text().toStdString();
    if (Beginnt(s, Message33)) {
      Run(300);  // the lift of the pause has ended before the warning opened
      iFahrten = box->iAngenommen();
      iZeile = form->MyProgramm->loAktuellerIndex;
      box->SetzeSignal(cBoxInDrahtOk, false);
      RunUntil([&] { return form->MyMachine->iInputPegel(cInDrahtOk) == cLow; }, 1000);
      Klicke(m, QMessageBox::Ok);
    } else {
      Bestaetige(m);
    }
    return true;
  });
  LadeUndStarte("bohr.drl", csBohrJob);
  ASSERT_TRUE(RunUntil([&] { return iAnzahl(Message15) == 1 && box->boFaehrt(); }, 10000)) << sTexte();
  box->SetzeSignal(cBoxInPause, true);
  ASSERT_TRUE(RunUntil([&] { return iAnzahl(Message33) == 1; }, 10000));
  box->SetzeSignal(cBoxInPause, false);
  ASSERT_TRUE(RunUntil([&] { return iAnzahl(Message47) == 1; }, 3000)) << "OK was not refused";
  Run(1500);
  EXPECT_EQ(box->iAngenommen(), iFahrten) << "OK started the job with the circuit open";
  EXPECT_TRUE(Steht());
  EXPECT_FALSE(box->boAusgangAktiv(cBoxOutSpindel));
  EXPECT_EQ(form->MyProgramm->loAktuellerIndex, iZeile);
  // Closed again, nothing moves by itself; Start goes on with the job.
  box->SetzeSignal(cBoxInDrahtOk, true);
  Run(1000);
  EXPECT_EQ(box->iAngenommen(), iFahrten);
  QTest::mouseClick(Widget<QPushButton>(form->ButtonStart), Qt::LeftButton);
  EXPECT_TRUE(RunUntil([&] { return box->iAngenommen() > iFahrten; }, 5000));
  EXPECT_TRUE(Widget(form->ButtonStop)->isEnabled());
}

}  // namespace
