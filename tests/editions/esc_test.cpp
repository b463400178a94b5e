// Esc stops a running job in every edition, on every tab the edition shows and
// whatever has the focus: it is a stop, not one of the keyboard's shortcuts.
#include "edition_bank.h"

namespace {

const std::vector<std::string> asLang = {"PU0,0;", "PD2000,0;", "PD2000,2000;", "PU0,0;"};

class TEscBank : public TJedeEdition {};

TEST_P(TEscBank, EscStopsTheJobOnEveryTab) {
  StarteVerbunden();
  LadeJob(asLang);
  TPageControl& seiten = form->PageControl1;
  for (int i = 0; i < seiten.PageCount(); ++i) {
    SCOPED_TRACE("tab " + std::to_string(i));
    seiten.UserSelectPage(0);
    form->ButtonStart.Click();
    ASSERT_TRUE(boLaufBis([&] { return !boIdle() && form->MyMachine->byFahrtTempo == cEditVarbeit; }));
    ASSERT_TRUE(form->Edit35.SetFocus());  // the wait field stays enabled during a job
    seiten.UserSelectPage(i);
    form->UserKeyDown(VK_ESCAPE, 0);
    // Each cut is 50 mm at 6 mm/s: idle within 3 s is stopped, not ended.
    ASSERT_TRUE(boLaufBis([&] { return boIdle() && form->ButtonStart.Enabled(); }, 3000));
  }
}

INSTANTIATE_TEST_SUITE_P(Editionen, TEscBank, ::testing::ValuesIn(aAlleEditionen), sZeilenName);

}  // namespace
