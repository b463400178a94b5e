// The position file: 17 CRLF lines, the version line and per axis the motor
// position in steps, park position and sensor entry in thousandths of a
// millimetre, and the backlash side. Replaced atomically on every save, through
// the platform's safe save; only a regular file is read.
//
// The 17 lines have no room for "the position is not known", and older
// programs read them as they are; that flag lives in a marker file beside it
// (position.cfg.unbekannt), present while the flag is set. Its presence is all
// that counts: it is written when missing, never through an entry already there.
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>

#include "machine/machine.h"
#include "machine/messages.h"
#include "platform/file_io.h"

namespace {

const char* const cPositionVersion = "Maschinenstellung V1.02";
const char* const csUnbekanntEndung = ".unbekannt";
constexpr double cTausendstel = 1000.0;
constexpr double creSensorGeeichtMax = 100000.0;  // mm: a larger Z entry means uncalibrated

// Thousandths of a millimetre, nearest with ties to even, held inside the
// 32-bit range of the file's numbers (beyond about 2147 m the end value is kept).
int32_t loTausendstel(double reMm) {
  const double re = std::nearbyint(reMm * cTausendstel);
  if (std::isnan(re)) return 0;
  if (re <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (re >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(re);
}

std::string sDateiInhalt(const TMachine& m) {
  std::string s = std::string(cPositionVersion) + "\r\n";
  auto Zeile = [&s](int64_t lo) { s += std::to_string(lo) + "\r\n"; };
  for (int i = 0; i < cMotorZahl; ++i) {
    Zeile(m.aloMotorPos[i]);
    Zeile(loTausendstel(m.areParkPos[i]));
    Zeile(loTausendstel(m.areSensorPosOffs[i]));
    Zeile(m.boMotorAnAnschlagGross[i] ? 1 : 0);
  }
  return s;
}

// One number line. A missing or empty line reads as 0. A line that is no
// 32-bit decimal integer (letters, beyond the range) also reads as 0 and
// counts as a read error.
int32_t loLeseZahl(std::istringstream& f, bool& boFehler) {
  std::string s;
  if (!std::getline(f, s)) return 0;
  while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
  size_t iAnfang = s.find_first_not_of(" \t");
  if (iAnfang == std::string::npos) return 0;
  int32_t lo = 0;
  const char* pEnde = s.data() + s.size();
  const auto r = std::from_chars(s.data() + iAnfang, pEnde, lo);
  if (r.ec != std::errc() || r.ptr != pEnde) {
    boFehler = true;
    return 0;
  }
  return lo;
}

// Any entry of that name, a dangling link included.
bool boDa(const std::string& sPfad) {
  std::error_code ec;
  const auto st = std::filesystem::symlink_status(sPfad, ec);
  return !ec && st.type() != std::filesystem::file_type::not_found;
}

}  // namespace

std::string TMachine::UnbekanntMarkeName() const { return sPositionFile_ + csUnbekanntEndung; }

void TMachine::SchreibeUnbekanntMarke() {
  const std::string sMarke = UnbekanntMarkeName();
  if (boDa(sMarke)) return;
  iSpeichereDatei(sMarke, Message37 + "\r\n");
  if (!boDa(sMarke) && services_.dialogs)
    services_.dialogs->MessageDlg(Message240 + sMarke, TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK);
}

// A link is removed itself, never what it points at.
void TMachine::LoescheUnbekanntMarke() {
  const std::string sMarke = UnbekanntMarkeName();
  std::error_code ec;
  std::filesystem::remove(sMarke, ec);
  if (ec && services_.dialogs)
    services_.dialogs->MessageDlg(Message241 + sMarke, TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK);
}

// While the position is unknown the marker goes first, so that no moment
// exists with a new position file and no marker. Known and saved, it goes.
void TMachine::SavePos() {
  if (boPositionUnbekannt) SchreibeUnbekanntMarke();
  const TSpeichern i = iSpeichereDatei(sPositionFile_, sDateiInhalt(*this));
  if (i == TSpeichern::schreibgeschuetzt) {
    services_.dialogs->MessageDlg(Message74 + sPositionFile_, TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK);
  } else if (i != TSpeichern::gespeichert) {
    services_.dialogs->MessageDlg(Message13, TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK);
  } else if (!boPositionUnbekannt) {
    LoescheUnbekanntMarke();
  }
}

// A marker left by the last run sets the flag; the window tells it once the
// language is read.
void TMachine::ReadPositionFile() {
  if (boDa(UnbekanntMarkeName())) {
    boPositionUnbekannt = true;
    boPosAnders = true;
  }
  std::string sInhalt;
  const TLesen iLesen = iLeseDatei(sPositionFile_, sInhalt);
  if (iLesen == TLesen::fehlt) return;  // no file: the defaults stay, silently
  if (iLesen != TLesen::gelesen) {
    // A FIFO, a device or a directory of that name: never waited on, read as no file.
    services_.dialogs->MessageDlg(Message65 + sPositionFile_, TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK);
    return;
  }
  std::istringstream f(sInhalt);
  bool boFehler = false;
  std::string sVersion;
  std::getline(f, sVersion);
  if (!sVersion.empty() && sVersion.back() == '\r') sVersion.pop_back();
  if (sVersion != cPositionVersion) {
    services_.dialogs->MessageDlg(Message11, TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK);
  } else {
    for (int i = 0; i < cMotorZahl; ++i) {
      aloMotorPos[i] = loLeseZahl(f, boFehler);
      areParkPos[i] = loLeseZahl(f, boFehler) / cTausendstel;
      areSensorPosOffs[i] = loLeseZahl(f, boFehler) / cTausendstel;
      boMotorAnAnschlagGross[i] = loLeseZahl(f, boFehler) != 0;
    }
  }
  if (areSensorPosOffs[2] <= creSensorGeeichtMax) {
    host_.SetzelaengenSensorGeeicht(SetzeButtonGeeicht);
  } else {
    areSensorPosOffs[2] = creOffsZUngueltig;
    host_.SetzelaengenSensorGeeicht(SetzeUngeeicht);
  }
  if (boFehler) services_.dialogs->MessageDlg(Message12, TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK);
}
