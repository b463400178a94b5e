// Settings typed and chosen through the real window: a parameter field that
// refuses and accepts keys, a value refused on leaving, the modal warning that
// leaves the main loop running, and a pin signal chosen in its drop-down.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <fstream>

#include "window_fixture.h"

namespace {

class WindowInput : public WindowBench {
 protected:
  QLineEdit* Field(TEdit& e) {
    form->PageControl1.UserSelectPage(1);
    QApplication::processEvents();
    QLineEdit* w = Widget<QLineEdit>(e);
    w->setFocus();
    w->selectAll();
    return w;
  }
  // The operator leaves the field for another one.
  void Leave(TEdit& next) { form->FocusControl(&next); }
};

TEST_F(WindowInput, DigitsOnlyFieldRefusesOtherKeys) {
  OpenConnected();
  QLineEdit* w = Field(form->Edit1);  // steps per revolution: whole numbers
  QTest::keyClicks(w, "4a0,0");
  EXPECT_EQ(form->Edit1.Text(), "400");
  EXPECT_EQ(w->text(), "400");
  Leave(form->Edit2);
  EXPECT_EQ(form->MyMachine->areMotorParameter[0][cEditSrProUm], 400);
  EXPECT_TRUE(dialogs.aMessages.empty());
}

TEST_F(WindowInput, DecimalFieldAcceptsACommaAndShowsOnTheProgramTab) {
  OpenConnected();
  QLineEdit* w = Field(form->EditFraesTempo);
  QTest::keyClicks(w, "7,5");
  EXPECT_EQ(form->EditFraesTempo.Text(), "7,5");
  Leave(form->EditBohrTempo);
  EXPECT_DOUBLE_EQ(form->MyMachine->areMotorParameter[0][cEditVarbeit], 7.5);
  EXPECT_EQ(form->LabelFraesTempo.Caption(), "7,5");
  EXPECT_EQ(Widget<QLabel>(form->LabelFraesTempo)->text(), "7,5");
}

// A field holding "1", selected and typed over, takes the typed value, and the
// settings file saved afterwards holds it in the field's line, and no other line changed.
TEST_F(WindowInput, TypingOverASelectedValueIsWhatIsTakenAndSaved) {
  OpenConnected();
  const std::filesystem::path pConfig = dir / "config.cfg";
  auto fnZeilen = [&] {
    std::ifstream f(pConfig, std::ios::binary);
    std::vector<std::string> a;
    for (std::string z; std::getline(f, z);) a.push_back(z);
    return a;
  };
  struct Fall {
    const char* sGetippt;
    double re;
  };
  for (Fall f : {Fall{"16", 16}, Fall{"1,5", 1.5}, Fall{"2,5", 2.5}}) {
    SCOPED_TRACE(f.sGetippt);
    form->EditFraesTempo.SetText("1");
    Leave(form->EditFraesTempo);
    dialogs.Answer(TModalResult::mrYes);
    form->ButtonSp.Click();
    const std::vector<std::string> asVorher = fnZeilen();
    QTest::keyClicks(Field(form->EditFraesTempo), f.sGetippt);
    Leave(form->EditBohrTempo);
    EXPECT_DOUBLE_EQ(form->MyMachine->areMotorParameter[0][cEditVarbeit], f.re);
    dialogs.Answer(TModalResult::mrYes);
    form->ButtonSp.Click();
    const std::vector<std::string> asNachher = fnZeilen();
    ASSERT_EQ(asNachher.size(), asVorher.size());
    int iGeaendert = 0;
    for (size_t i = 0; i < asVorher.size(); ++i) {
      if (asVorher[i] == asNachher[i]) continue;
      ++iGeaendert;
      EXPECT_EQ(asNachher[i], std::string(f.sGetippt) + "\r");
    }
    EXPECT_EQ(iGeaendert, 1);
  }
}

TEST_F(WindowInput, ValueBelowTheLimitIsRefusedOnLeaving) {
  OpenConnected();
  const double reVorher = form->MyMachine->areMotorParameter[0][cEditSrProUm];
  QTest::keyClicks(Field(form->Edit1), "0");
  Leave(form->Edit2);
  ASSERT_EQ(dialogs.aMessages.size(), 1u);
  EXPECT_EQ(form->MyMachine->areMotorParameter[0][cEditSrProUm], reVorher);
  EXPECT_EQ(form->ActiveControl(), &form->Edit1);  // back to the field
}

// A real modal box runs its own event loop: the main timer keeps firing and
// the box is still polled, so a switch that closes meanwhile shows at once.
TEST_F(WindowInput, ModalWarningLeavesTheMainLoopRunning) {
  OpenConnected(true);
  int iTimerImDialog = 0;
  bool boSchalterImDialog = false;
  auto fnAlt = form->Timer1.OnTimer;
  form->Timer1.OnTimer = [&](TObject* s) {
    const bool boDialogOffen = QApplication::activeModalWidget() != nullptr;
    if (boDialogOffen) ++iTimerImDialog;
    fnAlt(s);
    if (boDialogOffen && form->CheckBoxPegel0.Checked()) boSchalterImDialog = true;
  };
  QString sText;
  QTimer::singleShot(400, [&] { box->SetzeSignal(cBoxInRefX, true); });
  QTimer::singleShot(1500, [&] {
    auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(m, nullptr);
    sText = m->text();
    m->button(QMessageBox::Ok)->click();
  });
  ASSERT_FALSE(form->CheckBoxPegel0.Checked());
  QTest::keyClicks(Field(form->Edit1), "0");
  Leave(form->Edit2);  // the warning opens here and is answered by the timer above
  EXPECT_TRUE(sText.startsWith(QString::fromStdString(Message30.substr(0, 10)))) << sText.toStdString();
  EXPECT_GE(iTimerImDialog, 10);
  EXPECT_TRUE(boSchalterImDialog);
  EXPECT_TRUE(Widget<QCheckBox>(form->CheckBoxPegel0)->isChecked());
}

TEST_F(WindowInput, ChoosingAPinSignalInItsDropDown) {
  OpenConnected();
  form->PageControl1.UserSelectPage(1);
  QApplication::processEvents();
  // PIN 15 carries the start key; the operator makes it the pause key.
  auto* w = Widget<QComboBox>(form->ComboBox15);
  EXPECT_EQ(w->currentText(), "Start");
  const int i = w->findText("Pause");
  ASSERT_GE(i, 0);
  w->setCurrentIndex(i);
  emit w->activated(i);
  QApplication::processEvents();
  EXPECT_EQ(form->aiEingangsSelect[4], cInPause);
  EXPECT_EQ(form->ComboBox15.Text(), "Pause");
  EXPECT_EQ(w->currentText(), "Pause");
  // The live indicators follow: pause shown, start gone, on the widgets too.
  EXPECT_TRUE(form->CheckBoxPegel7.Visible());
  EXPECT_FALSE(form->CheckBoxPegel6.Visible());
  QWidget* pGruppe = Widget(form->GroupBoxeingaenge);
  EXPECT_TRUE(Widget(form->CheckBoxPegel7)->isVisibleTo(pGruppe));
  EXPECT_FALSE(Widget(form->CheckBoxPegel6)->isVisibleTo(pGruppe));
  // The other input lists now offer the start key, no longer the pause key.
  auto* w13 = Widget<QComboBox>(form->ComboBox13);
  EXPECT_GE(w13->findText("Start"), 0);
  EXPECT_LT(w13->findText("Pause"), 0);
}

}  // namespace
