// The position file: 17 CRLF lines, the version line and per axis the motor
// position in steps, park position and sensor entry in thousandths of a
// millimetre, and the backlash side. Replaced atomically on every save.
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>

#include "machine/machine.h"
#include "machine/messages.h"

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

bool boSchreibeAlles(int fd, const std::string& s) {
  size_t iFertig = 0;
  while (iFertig < s.size()) {
    const ssize_t n = ::write(fd, s.data() + iFertig, s.size() - iFertig);
    if (n <= 0) return false;
    iFertig += static_cast<size_t>(n);
  }
  return true;
}

// Makes the rename itself durable; a failure here leaves a complete file
// either way, so it is not reported.
void SyncVerzeichnis(const std::string& sPfad) {
  const size_t iSlash = sPfad.rfind('/');
  const std::string sDir = iSlash == std::string::npos ? "." : (iSlash == 0 ? "/" : sPfad.substr(0, iSlash));
  const int fd = ::open(sDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Writes a temporary file beside the target, flushes it to disk and renames it
// over the target: a failed or interrupted save leaves the old file whole.
bool boErsetzeDatei(const std::string& sPfad, const std::string& sInhalt) {
  const std::string sTemp = sPfad + ".tmp";
  const int fd = ::open(sTemp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool boOk = boSchreibeAlles(fd, sInhalt);
  boOk = (::fsync(fd) == 0) && boOk;
  boOk = (::close(fd) == 0) && boOk;
  boOk = boOk && std::rename(sTemp.c_str(), sPfad.c_str()) == 0;
  if (!boOk) {
    ::unlink(sTemp.c_str());
    return false;
  }
  SyncVerzeichnis(sPfad);
  return true;
}

// One number line. A missing or empty line reads as 0. A line that is no
// 32-bit decimal integer (letters, beyond the range) also reads as 0 and
// counts as a read error.
int32_t loLeseZahl(std::ifstream& f, bool& boFehler) {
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
  if (!boErsetzeDatei(sPositionFile_, sDateiInhalt(*this))) {
    services_.dialogs->MessageDlg(Message13, TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK);
  }
}

void TMachine::ReadPositionFile() {
  std::ifstream f(sPositionFile_, std::ios::binary);
  if (!f.is_open()) return;  // no file: the defaults stay, silently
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
  f.close();
  if (areSensorPosOffs[2] <= creSensorGeeichtMax) {
    host_.SetzelaengenSensorGeeicht(SetzeButtonGeeicht);
  } else {
    areSensorPosOffs[2] = creOffsZUngueltig;
    host_.SetzelaengenSensorGeeicht(SetzeUngeeicht);
  }
  if (boFehler || f.bad()) services_.dialogs->MessageDlg(Message12, TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK);
}
