// The link start of each edition: what is sent first, which box versions are
// taken, and the ready text.
#include "edition_bank.h"

namespace {

// One row for EditionLink: the edition, the version the box reports, whether the link is then
// kept, and the exact text both status labels must show.
struct TVersionsFall {
  TEdition iEdition;
  uint8_t byVersion;
  bool boBleibtOffen;
  const char* sStatus;
};
// Prints a failed row as edition and version instead of raw bytes. The cast to int matters: a
// uint8_t would be streamed as a character.
std::ostream& operator<<(std::ostream& o, const TVersionsFall& f) {
  return o << sEditionsName(f.iEdition) << " v" << int(f.byVersion);
}

using EditionLink = TBankMit<TVersionsFall>;

TEST_P(EditionLink, BoxVersionAndReadyText) {
  const TVersionsFall& f = GetParam();
  // Must come before Starte, since the version is asked for during the link start.
  box->Werte().byVersion = f.byVersion;
  SchreibeKonfig();
  Starte();
  ASSERT_TRUE(boLaufBis([&] { return form->LabelInfoUsb2.Caption() == f.sStatus; }, 5000))
      << form->LabelInfoUsb2.Caption();
  // A further second with the same text shows that this is the final state and not one passed
  // through on the way.
  Lauf(1000);
  EXPECT_EQ(form->LabelInfoUsb2.Caption(), f.sStatus);
  EXPECT_EQ(form->LabelInfoUsb.Caption(), f.sStatus);
  EXPECT_EQ(form->MyMachine->boIsConnect, f.boBleibtOffen);
  EXPECT_EQ(form->ButtonR.Enabled(), f.boBleibtOffen);
  const bool boVersion = f.iEdition != TEdition::Frueher;
  // Only the first letters are compared, because the poll goes on adding to sGesendet after them.
  EXPECT_EQ(link->sGesendet.substr(0, boVersion ? 2 : 1), boVersion ? "pv" : "p");
  if (!boVersion) {
    // The earlier edition never asks; the box's version stays unknown.
    EXPECT_EQ(link->sGesendet.find('v'), std::string::npos);
    EXPECT_EQ(form->MyMachine->iStatus, CommIsOpen);
  }
}

// For the four-axis edition, 4 is taken and 3 refused; the standard edition takes even 0. The
// earlier edition shows no number, whatever the box reports.
INSTANTIATE_TEST_SUITE_P(
    Editionen, EditionLink,
    ::testing::Values(TVersionsFall{TEdition::VierAchsen, 10, true, "Bereit, Version 10"},
                      TVersionsFall{TEdition::VierAchsen, 4, true, "Bereit, Version 4"},
                      TVersionsFall{TEdition::VierAchsen, 3, false, "Du brauchst QV USB-Box!"},
                      TVersionsFall{TEdition::Standard, 10, true, "Bereit, Version 10"},
                      TVersionsFall{TEdition::Standard, 3, true, "Bereit, Version 3"},
                      TVersionsFall{TEdition::Standard, 0, true, "Bereit, Version 0"},
                      TVersionsFall{TEdition::Frueher, 10, true, "Bereit"},
                      TVersionsFall{TEdition::Frueher, 3, true, "Bereit"}),
    [](const ::testing::TestParamInfo<TVersionsFall>& i) {
      return std::string(sEditionsName(i.param.iEdition)) + "_v" + std::to_string(i.param.byVersion);
    });

// A job run through the box in the earlier edition sends no "v" either: the
// move commands and the poll carry none.
using EditionOhneVersion = TJedeEdition;
TEST_P(EditionOhneVersion, JogAndPollSendTheVersionRequestOnlyAtLinkStart) {
  StarteVerbunden();
  // Marks the end of the link start, so that the search from here sees only the letters of the jog
  // and the poll.
  const size_t iMarke = link->sGesendet.size();
  DrueckeMaus(form->ButtonR);
  Lauf(300);
  LasseMausLos(form->ButtonR);
  ASSERT_TRUE(boLaufBis([&] { return boIdle(); }, 5000));
  Lauf(300);
  // Without a real movement the search for "v" below would prove nothing about the move commands.
  EXPECT_GT(box->loPosition(0), 0);
  EXPECT_EQ(link->sGesendet.find('v', iMarke), std::string::npos);
  EXPECT_EQ(link->sGesendet.find('v') != std::string::npos, GetParam().iEdition != TEdition::Frueher);
}
INSTANTIATE_TEST_SUITE_P(Editionen, EditionOhneVersion, ::testing::ValuesIn(aAlleEditionen), sZeilenName);

// English status texts of the ready state.
using EditionEnglisch = TJedeEdition;
TEST_P(EditionEnglisch, ReadyTextInEnglish) {
  einstellung.iSprache = 1;
  StarteVerbunden();
  const bool boFrueher = GetParam().iEdition == TEdition::Frueher;
  // The number comes from the box's own value, so the test holds for whatever version the bank
  // sets.
  EXPECT_EQ(form->LabelInfoUsb2.Caption(),
            boFrueher ? std::string("Ready for use") : "Ready for use, version " + std::to_string(box->Werte().byVersion));
}
INSTANTIATE_TEST_SUITE_P(Editionen, EditionEnglisch, ::testing::ValuesIn(aAlleEditionen), sZeilenName);

}  // namespace
