// A fixture of another edition: TBasis's set-up, then iEdition for the test;
// the default four-axis edition back before TBasis's tear-down, so that the
// next test of the program starts in it.
#pragma once
#include "platform/edition.h"

template <class TBasis, TEdition iEdition>
class TInEdition : public TBasis {
 protected:
  void SetUp() override {
    TBasis::SetUp();
    SetEdition(iEdition);
  }
  void TearDown() override {
    SetEdition(TEdition::VierAchsen);
    TBasis::TearDown();
  }
};
