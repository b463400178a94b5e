// The window definition: every control has a place in each edition and lies
// inside its group, the previews keep the machine's proportions when the
// window changes size, and the wiring diagrams read the pin assignment.
#include <QPushButton>
#include <QTabWidget>

#include "platform/edition.h"
#include "resources/pin_diagram.h"
#include "resources/window_layout.h"
#include "window_fixture.h"

namespace {

class WindowLayout : public EditionenBench {
 protected:
  void Close() {
    window.reset();
    form.reset();
  }
};

// Visible controls that stick out of their parent's area.
std::vector<std::string> OutsideTheirParent(TForm1& f) {
  std::vector<std::string> a;
  for (TControl* c : f.Steuerelemente()) {
    TControl* p = c->Parent();
    if (!p || !c->Visible() || dynamic_cast<TTabSheet*>(c)) continue;
    if (!dynamic_cast<TTabSheet*>(p) && !dynamic_cast<TGroupBox*>(p)) continue;
    // Sheets are the page control's size less the tab row.
    int w = p->Width(), h = p->Height();
    if (dynamic_cast<TTabSheet*>(p)) w = ciFensterBreite - 6, h = ciFensterHoehe - ciReiterHoehe - 4;
    if (c->Left() < 0 || c->Top() < 0 || c->Left() + c->Width() > w || c->Top() + c->Height() > h)
      a.push_back(c->Name + " in " + p->Name);
  }
  return a;
}

// Controls placed straight on the settings tab that cover one another (the
// groups and buttons beside each other in its columns). Groups count also
// while hidden (some show only with a box connected); buttons of the other
// editions, which share places, do not.
std::vector<std::string> OverlappingOnTheSettingsTab(TForm1& f) {
  std::vector<TControl*> a;
  for (TControl* c : f.Steuerelemente())
    if (c->Parent() == &f.TabSheet2 && (c->Visible() || dynamic_cast<TGroupBox*>(c))) a.push_back(c);
  std::vector<std::string> aBefund;
  for (size_t i = 0; i < a.size(); ++i) {
    for (size_t k = i + 1; k < a.size(); ++k) {
      const TControl& p = *a[i];
      const TControl& q = *a[k];
      if (p.Left() < q.Left() + q.Width() && q.Left() < p.Left() + p.Width() && p.Top() < q.Top() + q.Height() &&
          q.Top() < p.Top() + p.Height())
        aBefund.push_back(p.Name + " / " + q.Name);
    }
  }
  return aBefund;
}

TEST_F(WindowLayout, EveryControlHasAPlaceInEachEdition) {
  for (TEdition e : {TEdition::VierAchsen, TEdition::Standard, TEdition::Frueher}) {
    SetEdition(e);
    Open();
    EXPECT_EQ(UnplatzierteSteuerelemente(*form), std::vector<std::string>{}) << static_cast<int>(e);
    EXPECT_EQ(OutsideTheirParent(*form), std::vector<std::string>{}) << static_cast<int>(e);
    EXPECT_EQ(OverlappingOnTheSettingsTab(*form), std::vector<std::string>{}) << static_cast<int>(e);
    EXPECT_EQ(window->Widget()->size(), QSize(ciFensterBreite, ciFensterHoehe));
    EXPECT_EQ(window->Widget()->windowTitle(), "Vellomat USB");
    // Two picture tabs, or one in the earlier edition, which starts on the settings tab.
    auto* tabs = Widget<QTabWidget>(form->PageControl1);
    EXPECT_EQ(tabs->isTabVisible(4), e != TEdition::Frueher);
    EXPECT_EQ(tabs->currentIndex(), e == TEdition::Frueher ? 1 : 0);
    EXPECT_EQ(Widget(form->GroupBoxAchseA)->isVisibleTo(Widget(form->GroupBoxMaschine)), e == TEdition::VierAchsen);
    Close();
  }
}

TEST_F(WindowLayout, JogButtonsShowPicturesOfTheirDirection) {
  Open();
  // Slow and fast buttons of one direction differ by the fast offset.
  EXPECT_EQ(form->ButtonRS.ImageIndex(), form->ButtonR.ImageIndex() + ciBildJogSchnell);
  EXPECT_EQ(form->ButtonUS.ImageIndex(), form->ButtonU.ImageIndex() + ciBildJogSchnell);
  EXPECT_EQ(form->ButtonR2.ImageIndex(), form->ButtonR.ImageIndex());
  EXPECT_EQ(form->ButtonSpindel2.ImageIndex(), ciBildSpindelAus);
  EXPECT_EQ(form->ButtonKuehl2.ImageIndex(), ciBildKuehlAus);
  for (TButton* b : {&form->ButtonR, &form->ButtonVLS, &form->ButtonSpindel, &form->ButtonKuehl})
    EXPECT_FALSE(Widget<QPushButton>(*b)->icon().isNull()) << b->Name;
}

TEST_F(WindowLayout, PreviewsKeepTheMachineProportionsWhenTheWindowChangesSize) {
  Open();
  const double reModell = static_cast<double>(form->Panel7.Width()) / form->Panel7.Height();
  for (QSize s : {QSize(1600, 1000), QSize(1000, 745), QSize(ciFensterBreite, ciFensterHoehe)}) {
    window->Widget()->resize(s);
    QApplication::processEvents();
    for (TControl* c : {&form->ImageVorschauS1, &form->ImageVorschauS3}) {
      QWidget* w = Widget(*c);
      EXPECT_NEAR(static_cast<double>(w->width()) / w->height(), reModell, 0.02) << c->Name << " " << s.width();
    }
    // The right-hand column stays right of the preview and inside the window.
    QWidget* pVorschau = Widget(form->Panel6);
    QWidget* pRechts = Widget(form->GroupBox14);
    EXPECT_LT(pVorschau->geometry().right(), pRechts->geometry().left()) << s.width();
    EXPECT_LE(pRechts->geometry().right(), s.width()) << s.width();
  }
  EXPECT_DOUBLE_EQ(window->PreviewScale(), 1.0);
}

TEST_F(WindowLayout, WiringDiagramsShowTheAssignmentOfEachPin) {
  Open();
  form->CheckBox32.SetChecked(true);  // PIN 2 inverted
  const auto a = PinBelegung(*form);
  struct TFall {
    int iPin;
    const char* sSignal;
    bool boEingang, boBelegt, boInvertiert, boMasse;
  };
  const TFall aFaelle[] = {
      {1, "Bereit", false, true, false, false},
      {2, "Takt X", false, true, true, false},
      {9, "Richtung A", false, true, false, false},
      {10, "Referenzschalter X", true, true, false, false},
      {13, "Sensor", true, true, false, false},
      {14, "Spindel", false, true, false, false},
      {15, "Start", true, true, false, false},
      {17, "Nicht belegt", false, false, false, false},
      {25, "GND", false, false, false, true},
  };
  for (const TFall& f : aFaelle) {
    const TPinBelegung& p = a[f.iPin - 1];
    EXPECT_EQ(p.sSignal, f.sSignal) << f.iPin;
    EXPECT_EQ(p.boEingang, f.boEingang) << f.iPin;
    EXPECT_EQ(p.boBelegt, f.boBelegt) << f.iPin;
    EXPECT_EQ(p.boInvertiert, f.boInvertiert) << f.iPin;
    EXPECT_EQ(p.boMasse, f.boMasse) << f.iPin;
  }
}

}  // namespace

namespace {

// The reference-side row sits between rows 3 and 4 of the axis grid, with its
// caption on the same line; the Z and XYZ switch indicators share one place,
// and no other two indicators overlap.
TEST_F(WindowLayout, ReferenceSideRowAndSharedSwitchIndicator) {
  Open();
  for (int iAchse = 0; iAchse < cMotorZahl; ++iAchse) {
    const TControl& c = *form->aBoolComboAchsenParameter[iAchse];
    const TControl& e3 = *form->aEditAchsenParameter[iAchse][cEditRampe];
    const TControl& e4 = *form->aEditAchsenParameter[iAchse][cEditVmax];
    EXPECT_GT(c.Top(), e3.Top()) << iAchse;
    EXPECT_LT(c.Top(), e4.Top()) << iAchse;
    EXPECT_GE(c.Top(), e3.Top() + e3.Height()) << iAchse;
    EXPECT_LE(c.Top() + c.Height(), e4.Top() + 1) << iAchse;
  }
  // Row captions line up with their row: "Referenzschalter" with the selectors.
  EXPECT_EQ(form->Label55.Top() - form->ComboBox18.Top(), form->Label51.Top() - form->Edit1.Top());
  EXPECT_EQ(form->Label54.Top() - form->Edit5.Top(), form->Label51.Top() - form->Edit1.Top());
  const TControl& z = *form->aPegelEingang[cInRefZ];
  const TControl& xyz = *form->aPegelEingang[cInRefXYZ];
  EXPECT_EQ(std::tuple(z.Left(), z.Top(), z.Width()), std::tuple(xyz.Left(), xyz.Top(), xyz.Width()));
  for (int i = 0; i < cInZahl; ++i)
    for (int k = i + 1; k < cInZahl; ++k) {
      if (i == cInRefZ && k == cInRefXYZ) continue;
      const TControl& a = *form->aPegelEingang[i];
      const TControl& b = *form->aPegelEingang[k];
      EXPECT_TRUE(a.Top() + a.Height() <= b.Top() || b.Top() + b.Height() <= a.Top()) << i << " " << k;
    }
}

}  // namespace
