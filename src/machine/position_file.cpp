// The position file: 17 CRLF lines, the version line and per axis the motor
// position in steps, park position and sensor entry in thousandths of a
// millimetre, and the backlash side. Replaced atomically on every save, through
// the platform's safe save; only a regular file is read.
#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "machine/machine.h"
#include "machine/messages.h"
#include "platform/file_io.h"

namespace {

const char* const cPositionVersion = "Maschinenstellung V1.02";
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

}  // namespace

void TMachine::SavePos() {
  const TSpeichern i = iSpeichereDatei(sPositionFile_, sDateiInhalt(*this));
  if (i == TSpeichern::schreibgeschuetzt) {
    services_.dialogs->MessageDlg(Message74 + sPositionFile_, TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK);
  } else if (i != TSpeichern::gespeichert) {
    services_.dialogs->MessageDlg(Message13, TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK);
  }
}

void TMachine::ReadPositionFile() {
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
