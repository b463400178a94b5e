// Pictures of the window in its main states, written as PNG files beside the
// build (screenshots/), for looking at; the checks are on what they show.
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <fstream>
#include <QPixmap>
#include <QTabWidget>

#include "window_fixture.h"

namespace {

QString ShotDir() {
  QString s = QString(VELLOMAT_BIN_DIR) + "/screenshots";
  QDir().mkpath(s);
  return s;
}

class WindowShots : public WindowBench {
 protected:
  QPixmap Shot(const char* sName) {
    QApplication::processEvents();
    QPixmap p = window->Widget()->grab();
    EXPECT_TRUE(p.save(ShotDir() + "/" + sName + ".png")) << sName;
    return p;
  }
  void Page(int i) {
    Widget<QTabWidget>(form->PageControl1)->setCurrentIndex(i);
    QApplication::processEvents();
  }
  // Pixels of the image control that are not white: the drawing on it.
  static int Drawn(const TImage& img) {
    int n = 0;
    for (TColor c : img.Canvas().Pixels()) n += c != clWhite;
    return n;
  }
};

TEST_F(WindowShots, ProgramTabIdleAndDuringAJob) {
  OpenConnected();
  window->SplashWidget()->hide();
  QPixmap idle = Shot("program_idle");
  EXPECT_EQ(idle.size(), QSize(1268, 769));

  LoadJob("demo_gravur.plt");
  ASSERT_NE(form->Memo1.Text().find("PD"), std::string::npos) << dialogs.LastText() << "|" << dialogs.aOpenRequests.size() << int(form->MyMachine->iFahrzustand()) << int(form->MyMachine->iEmul) << "|" << form->Memo1.Text().substr(0, 80);
  const int iVorschau = Drawn(form->ImageVorschauS1);
  EXPECT_GT(iVorschau, 0);
  Shot("program_loaded");
  QTest::mouseClick(Widget(form->ButtonStart), Qt::LeftButton);
  ASSERT_TRUE(RunUntil([&] { return form->ButtonPause.Enabled(); }, 3000));
  // The preview is cleared at the start; the live drawing follows the tool.
  EXPECT_TRUE(RunUntil([&] { return Drawn(form->ImageVorschauS1) > 400; }, 20000));
  Shot("program_job_running");
  QTest::mouseClick(Widget(form->ButtonStop), Qt::LeftButton);
  EXPECT_TRUE(RunUntil([&] { return form->ButtonStart.Enabled(); }, 5000));
}

TEST_F(WindowShots, SettingsTabInGerman) {
  OpenConnected();
  window->SplashWidget()->hide();
  Page(1);
  Shot("settings_german");
  EXPECT_EQ(Widget<QTabWidget>(form->PageControl1)->tabText(1), "Einstellungen");
}

// The language takes effect when the settings are read: a settings file that
// says English.
TEST_F(WindowShots, SettingsTabInEnglish) {
  SchreibeEnglischeEinstellungen();
  OpenConnected();
  window->SplashWidget()->hide();
  EXPECT_EQ(form->iSprache, cEnglisch);
  EXPECT_EQ(Widget<QTabWidget>(form->PageControl1)->tabText(1), "Setting");
  EXPECT_EQ(Widget<QLabel>(window->Version().Label76)->text(), "Integrated axes:");
  Page(1);
  Shot("settings_english");
  Page(5);
  Shot("version_english");
  Page(3);
  Shot("wiring_card_english");
}

TEST_F(WindowShots, EditorTabWithALoadedFileAndTheWiringDiagrams) {
  OpenConnected();
  window->SplashWidget()->hide();
  LoadJob("demo_bohren.exc");
  Page(2);
  EXPECT_EQ(form->Memo2.Text(), form->Memo1.Text());
  EXPECT_GT(Drawn(form->ImageVorschauS3), 0);
  Shot("editor_loaded");
  Page(3);
  Shot("wiring_card");
  Page(4);
  Shot("wiring_switches");
  Page(5);
  Shot("version");
}

TEST_F(WindowShots, SplashAndAResizedWindow) {
  Open();
  // The splash sits above the window until its own timer hides it.
  EXPECT_TRUE(window->SplashWidget()->isVisible());
  EXPECT_TRUE(window->SplashWidget()->isWindow());
  QPixmap p = window->SplashWidget()->grab();
  EXPECT_EQ(p.size(), QSize(678, 369));
  p.save(ShotDir() + "/splash.png");
  form->Splash.Timer1.Fire();
  EXPECT_FALSE(window->SplashWidget()->isVisible());
  EXPECT_FALSE(form->Splash.Timer1.Enabled());
  LoadJob("demo_rahmen.plt");
  window->Widget()->resize(1600, 1000);
  QApplication::processEvents();
  Shot("program_large");
  window->Widget()->resize(1000, 640);
  QApplication::processEvents();
  Shot("program_small");
}

}  // namespace
