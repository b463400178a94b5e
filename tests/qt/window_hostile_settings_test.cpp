// The real window with its real message boxes, started on damaged settings
// files made by hostile_settings/make_files.sh: each start shows what the file
// gets in one box (or none where nothing is lost), and nothing on disk changes
// without a save (the position file is saved at every close, as designed).
#include <QMessageBox>
#include <QTimer>
#include <cstdlib>
#include <fstream>
#include <map>

#include "window_fixture.h"

namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> Dateien(const fs::path& dir) {
  std::map<std::string, std::string> a;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (!e.is_regular_file() || e.path().filename() == "position.cfg") continue;
    std::ifstream f(e.path(), std::ios::binary);
    a[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(f), {});
  }
  return a;
}

class WindowHostile : public WindowBench {};

TEST_F(WindowHostile, DamagedSettingsFilesGiveOneClearBoxAndChangeNothing) {
  const fs::path dirDateien = dir.parent_path() / (dir.filename().string() + "_files");
  fs::remove_all(dirDateien);
  std::ofstream(dir / "gut.cfg", std::ios::binary) << sDemoKonfiguration();
  const std::string sBefehl = "sh '" VELLOMAT_TEST_DATA "/qt/hostile_settings/make_files.sh' '" +
                              (dir / "gut.cfg").string() + "' '" + dirDateien.string() + "'";
  ASSERT_EQ(std::system(sBefehl.c_str()), 0) << sBefehl;
  fs::remove(dir / "gut.cfg");

  struct Fall {
    const char* sDatei;
    const char* sAnfang;  // of the one box; nullptr: no box
    const char* sDarin;
  };
  const Fall aFaelle[] = {
      {"truncated.cfg", "Aus der Einstellungsdatei", "Zeile 46 (Achse X, Referenzfahrt - freifahren mm) fehlt"},
      {"header_only.cfg", "Aus der Einstellungsdatei", "Zeile 2 (LPT Belegung, PIN 1) fehlt, gesetzt auf Nicht belegt"},
      {"cr_cr_lf.cfg", nullptr, ""},
      // Every line after 40 moves up one: the spindle line becomes the language line (English).
      {"missing_line.cfg", "12 line(s) of the settings file", "Line 48 (Achse X, Axis lenght mm): 6 is not allowed"},
      {"extra_line.cfg", "Aus der Einstellungsdatei", "Die Datei hat 113 Zeilen"},
      {"not_a_number.cfg", "Aus der Einstellungsdatei", "\"abc\" ist keine Zahl, gesetzt auf 1"},
      {"beyond_limit.cfg", "Aus der Einstellungsdatei", "99999 ist nicht zulässig (mindestens 8, kleiner als 1001)"},
      {"three_decimals.cfg", "Aus der Einstellungsdatei", "\"2,555\" lässt sich so nicht eingeben"},
      {"binary.cfg", "Falsche Version beim Lesen der Maschinenparameter", ""},
      {"empty.cfg", "Falsche Version beim Lesen der Maschinenparameter", ""},
  };
  for (const Fall& f : aFaelle) {
    SCOPED_TRACE(f.sDatei);
    fs::copy_file(dirDateien / f.sDatei, dir / "config.cfg", fs::copy_options::overwrite_existing);
    const auto aVorher = Dateien(dir);
    // Every box is read and closed with OK as the operator would.
    std::vector<std::string> aBoxen;
    QTimer t;
    QObject::connect(&t, &QTimer::timeout, [&] {
      if (auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        aBoxen.push_back(m->text().toStdString());
        m->accept();
      }
    });
    t.start(20);
    Open(true);
    Run(300);
    t.stop();
    if (f.sAnfang) {
      ASSERT_EQ(aBoxen.size(), 1u);
      EXPECT_TRUE(aBoxen[0].starts_with(f.sAnfang)) << aBoxen[0];
      EXPECT_NE(aBoxen[0].find(f.sDarin), std::string::npos) << aBoxen[0];
      EXPECT_LE(std::count(aBoxen[0].begin(), aBoxen[0].end(), '\n'), 12) << aBoxen[0];
    } else {
      EXPECT_TRUE(aBoxen.empty()) << aBoxen[0];
    }
    qtDialogs.SetParent(nullptr);
    window.reset();
    form.reset();
    EXPECT_EQ(Dateien(dir), aVorher);
  }
  fs::remove_all(dirDateien);
}

}  // namespace
