// The operator's bench run as one edition: the edition is set before the
// window exists and restored afterwards, and the process works in the bench's
// start directory, where the earlier edition's bare file names resolve.
#pragma once
#include <filesystem>
#include <string>

#include "machine/messages.h"
#include "platform/edition.h"
#include "platform/edition_options.h"
#include "scenarios/bench.h"

class TEditionsBank : public Werkbank {
 protected:
  TEdition iEdition = TEdition::VierAchsen;

  void SetUp() override {
    iAlteEdition_ = Edition();
    SetEdition(iEdition);
    SetzeMeldungen(cDeutsch);
    Werkbank::SetUp();
    dialogs.iDefaultAnswer.reset();  // every box answered with its first button (OK, Yes)
    altesVerzeichnis_ = std::filesystem::current_path();
    std::filesystem::current_path(dir);
  }

  void TearDown() override {
    form.reset();  // saves the position while the directory still exists
    std::filesystem::current_path(altesVerzeichnis_);
    Werkbank::TearDown();
    // A table row's name ("Case/Row") made one folder more.
    std::error_code ec;
    if (dir.parent_path() != std::filesystem::temp_directory_path()) std::filesystem::remove(dir.parent_path(), ec);
    SetEdition(iAlteEdition_);
    SetzeMeldungen(cDeutsch);
  }

  // Changes the edition between two windows, as two programs on one directory.
  void WechsleEdition(TEdition e) {
    form.reset();
    iEdition = e;
    SetEdition(e);
    SetzeMeldungen(cDeutsch);
  }

 private:
  TEdition iAlteEdition_ = TEdition::VierAchsen;
  std::filesystem::path altesVerzeichnis_;
};

// A bench per row of a table; the row names its edition.
template <class TZeile>
class TBankMit : public TEditionsBank, public ::testing::WithParamInterface<TZeile> {
 protected:
  void SetUp() override {
    iEdition = this->GetParam().iEdition;
    TEditionsBank::SetUp();
  }
};

inline const char* sEditionsName(TEdition e) {
  switch (e) {
    case TEdition::Standard: return "Standard";
    case TEdition::Frueher: return "Frueher";
    case TEdition::VierAchsen: break;
  }
  return "VierAchsen";
}

// A bench for each edition, named by it.
struct TNurEdition {
  TEdition iEdition;
};
inline std::ostream& operator<<(std::ostream& o, const TNurEdition& z) { return o << sEditionsName(z.iEdition); }
using TJedeEdition = TBankMit<TNurEdition>;
inline const TNurEdition aAlleEditionen[] = {{TEdition::VierAchsen}, {TEdition::Standard}, {TEdition::Frueher}};
inline std::string sZeilenName(const ::testing::TestParamInfo<TNurEdition>& i) {
  return sEditionsName(i.param.iEdition);
}
