// Every caption is readable: on each tab, in German and in English, the text
// of every shown label, button, check box, radio button, group title, list
// item and tab fits the room the window gives it; captions show as written; both box status
// labels look alike.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QStyle>
#include <QTabWidget>
#include <fstream>
#include <iterator>

#include "machine/messages.h"
#include "platform/edition.h"
#include "platform/edition_options.h"
#include "window_fixture.h"

namespace {

class WindowTextFit : public EditionenBench, public ::testing::WithParamInterface<std::tuple<TEdition, bool>> {
 protected:
  void SetUp() override {
    SetEdition(std::get<0>(GetParam()));
    EditionenBench::SetUp();
  }

  // What does not fit on the shown tab: "name: text (needed > room)".
  std::vector<std::string> Abgeschnitten(QWidget* pSeite) {
    std::vector<std::string> a;
    auto melde = [&](QWidget* w, const QString& s, int iBraucht, int iHat) {
      if (iBraucht > iHat)
        a.push_back(w->objectName().toStdString() + ": \"" + s.toStdString() + "\" (" + std::to_string(iBraucht) +
                    " > " + std::to_string(iHat) + ")");
    };
    for (QWidget* w : pSeite->findChildren<QWidget*>()) {
      if (!w->isVisibleTo(pSeite)) continue;
      if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->text().isEmpty() || l->wordWrap() || !l->pixmap().isNull()) continue;
        melde(w, l->text(), l->sizeHint().width(), l->width());
        melde(w, l->text(), l->sizeHint().height(), l->height());
      } else if (auto* p = qobject_cast<QPushButton*>(w)) {
        if (p->text().isEmpty()) continue;
        // The text and the button's frame; the style's 80 pixel minimum width
        // of a push button says nothing about its text.
        const QStyle* st = p->style();
        const int iRand = st->pixelMetric(QStyle::PM_ButtonMargin, nullptr, p) +
                          2 * st->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, p);
        melde(w, p->text(), p->fontMetrics().size(Qt::TextShowMnemonic, p->text()).width() + iRand, p->width());
      } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        if (b->text().isEmpty()) continue;
        melde(w, b->text(), b->sizeHint().width(), b->width());
      } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        // Any item may be the chosen one, so the widest must fit beside the arrow.
        if (c->count() == 0) continue;
        melde(w, c->currentText(), c->sizeHint().width(), c->width());
      } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        if (g->title().isEmpty()) continue;
        // The title sits in the frame's top edge with a little room each side.
        melde(w, g->title(), g->fontMetrics().horizontalAdvance(g->title()) + 16, g->width());
      }
    }
    return a;
  }

  void PruefeAlleSeiten() {
    window->SplashWidget()->hide();
    form->LabelPortHinweis.SetVisible(true);  // shown only now and then: its text must fit too
    // The widest texts the job labels take while a job runs, in the language of the window.
    form->LabelJobZeile.SetCaption(Message103 + "1000000");
    form->LabelJobZeit.SetCaption("9:59:59 | " + Message104 + "9:59:59 +99" + Message105);
    form->LabelFraesTiefe.SetCaption(Message98);  // a G-code job: depth and repeat do not apply
    form->LabelRepeat.SetCaption(Message98);
    form->LabelJobDrehzahl.SetCaption(Message162 + "24000.5");  // the speed a G-code job asks for
    QApplication::processEvents();
    auto* tabs = Widget<QTabWidget>(form->PageControl1);
    QTabBar* bar = tabs->tabBar();
    // Tabs too wide for the row would get scroll arrows or cut texts.
    EXPECT_LE(bar->sizeHint().width(), tabs->width()) << "the tab row";
    for (int i = 0; i < tabs->count(); ++i) {
      if (!bar->isTabVisible(i)) continue;
      tabs->setCurrentIndex(i);
      QApplication::processEvents();
      for (const std::string& s : Abgeschnitten(tabs->widget(i))) ADD_FAILURE() << tabs->tabText(i).toStdString() << ": " << s;
    }
  }
};

TEST_P(WindowTextFit, EveryTextFitsItsPlaceOnEveryTab) {
  const bool boEnglisch = std::get<1>(GetParam());
  if (boEnglisch) SchreibeEnglischeEinstellungen();
  OpenConnected();
  ASSERT_EQ(form->iSprache, boEnglisch ? cEnglisch : cDeutsch);
  {
    SCOPED_TRACE("idle");
    PruefeAlleSeiten();
  }
  // Captions that change with the state: a G-code job's "does not apply"
  // values, and the job's line and time while it runs and when paused.
  // The demo job, without its dwell where the edition has no timed waits.
  std::ifstream ein(dir / "demo_fraesen.ngc", std::ios::binary);
  std::string sJob((std::istreambuf_iterator<char>(ein)), std::istreambuf_iterator<char>());
  if (const size_t i = sJob.find("G4 "); i != std::string::npos && !EditionOptionen().boWarten)
    sJob.erase(i, sJob.find('\n', i) - i);
  std::ofstream(dir / "job.ngc", std::ios::binary) << sJob;
  LoadJob("job.ngc");
  ASSERT_TRUE(form->MyProgramm->boIstGcodeJob());
  ASSERT_EQ(form->LabelRepeat.Caption(), Message98);
  {
    SCOPED_TRACE("G-code job loaded");
    PruefeAlleSeiten();
  }
  Widget<QTabWidget>(form->PageControl1)->setCurrentIndex(0);
  form->ButtonStart.Click();
  ASSERT_TRUE(RunUntil([&] { return form->ButtonPause.Enabled() && box->boFaehrt(); }));
  Run(300);
  {
    SCOPED_TRACE("G-code job running");
    PruefeAlleSeiten();
  }
  Widget<QTabWidget>(form->PageControl1)->setCurrentIndex(0);
  form->ButtonPause.Click();
  ASSERT_TRUE(RunUntil([&] { return form->ButtonStart.Enabled(); }));
  {
    SCOPED_TRACE("G-code job paused");
    PruefeAlleSeiten();
  }
  Widget<QTabWidget>(form->PageControl1)->setCurrentIndex(0);
  form->ButtonStop.Click();
  EXPECT_TRUE(RunUntil([&] { return form->ButtonladeProgramm.Enabled(); }, 8000));
}

INSTANTIATE_TEST_SUITE_P(EditionenUndSprachen, WindowTextFit,
                         ::testing::Combine(::testing::Values(TEdition::VierAchsen, TEdition::Standard,
                                                              TEdition::Frueher),
                                            ::testing::Bool()));

class WindowTexte : public WindowBench {};

// Qt would take the "&" for a shortcut mark and show "Version  Changes".
TEST_F(WindowTexte, AnAmpersandInACaptionIsShown) {
  OpenConnected();
  form->TabSheet4.SetCaption("Version & Changes");
  form->ButtonStop.SetCaption("A & B");
  auto* tabs = Widget<QTabWidget>(form->PageControl1);
  EXPECT_EQ(tabs->tabText(tabs->indexOf(window->WidgetOf(form->TabSheet4))), "Version && Changes");
  auto* b = Widget<QPushButton>(form->ButtonStop);
  EXPECT_EQ(b->text(), "A && B");
  EXPECT_TRUE(b->shortcut().isEmpty());
}

TEST_F(WindowTexte, TheSettingsTabsStatusLabelIsRedAndBoldLikeTheProgramTabs) {
  OpenConnected();
  for (const TLabel* l : {&form->LabelInfoUsb2, &form->LabelInfoUsb}) {
    auto* w = Widget<QLabel>(*l);
    EXPECT_TRUE(w->font().bold()) << l->Name;
    EXPECT_EQ(w->palette().color(QPalette::WindowText), QColor(Qt::red)) << l->Name;
  }
}

}  // namespace
