// The fuzz entry functions. They keep no state between calls (every object is
// made anew), so a finding replays from its input alone.
#include "platform/serial_none.h"
#include "fuzz/targets.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "job/editor_file.h"
#include "job/import.h"
#include "job/gcode.h"
#include "job/gcode_intern.h"
#include "job/program.h"
#include "machine/host.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/scripted_dialogs.h"
#include "platform/serial.h"
#include "settings/settings_tab.h"
#include "support/machine_setup.h"
#include "support/services_setup.h"

namespace {

// A small deterministic generator for the read sizes and the machine's actions.
class TZufall {
 public:
  explicit TZufall(uint32_t lwStart) : lw_(lwStart * 2654435761u + 0x9E3779B9u) {}
  uint32_t lwNaechste() {
    lw_ ^= lw_ << 13;
    lw_ ^= lw_ >> 17;
    lw_ ^= lw_ << 5;
    return lw_;
  }
  uint32_t lwBis(uint32_t n) { return n == 0 ? 0 : lwNaechste() % n; }

 private:
  uint32_t lw_;
};

// The files of the file readers live in a directory of this process, removed
// when it ends normally.
const std::filesystem::path& ArbeitsVerzeichnis() {
  // Never destroyed, so that the exit handler can still use it.
  static const std::filesystem::path* p = [] {
    auto* q = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                        ("vellomat_fuzz_" + std::to_string(::getpid())));
    std::error_code ec;
    std::filesystem::create_directories(*q, ec);
    std::atexit([] {
      std::error_code ec2;
      std::filesystem::remove_all(ArbeitsVerzeichnis(), ec2);
    });
    return q;
  }();
  return *p;
}

std::string sArbeitsDatei(const char* sName) { return (ArbeitsVerzeichnis() / sName).string(); }

bool boSchreibe(const std::string& sName, const uint8_t* p, size_t n) {
  std::ofstream f(sName, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(p), static_cast<std::streamsize>(n));
  return static_cast<bool>(f);
}

std::string sLies(const std::string& sName) {
  std::ifstream f(sName, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

bool boEndlich(const TPunkt& p) {
  for (double re : p)
    if (!std::isfinite(re)) return false;
  return true;
}

// ---------------------------------------------------------------- protocol

// One box at entry 0; its replies are the fuzz bytes, handed out in reads of
// the sizes the generator picks.
class TFuzzLink : public ISerialLink {
 public:
  TFuzzLink(const uint8_t* p, size_t n, TZufall& z) : p_(p), n_(n), z_(z) {}
  size_t iRest() const { return n_ - i_; }
  size_t iGelesen() const { return i_; }

  bool OpenDeviceList() override { return true; }
  void CloseDeviceList() override {}
  bool ReadDeviceCount(int32_t& lo) override {
    lo = 1;
    return true;
  }
  bool ReadDevicePath(int32_t i, std::string& s, size_t) override {
    if (i != 0) return false;
    s = "USB\\VID_1209&PID_7656\\FUZZ";
    return true;
  }
  bool ReadPortName(const std::string&, std::string& s, size_t) override {
    s = "ttyFZ0";
    return true;
  }
  THandle OpenPort(const std::string&) override { return 7; }
  bool GetCommState(THandle, TDcb& dcb) override {
    dcb = TDcb{};
    dcb.BaudRate = cBoxBaudRate;
    return true;
  }
  bool SetCommState(THandle, const TDcb&) override { return true; }
  bool SetCommTimeouts(THandle, const TCommTimeouts&) override { return true; }
  bool ReadFile(THandle, char* pBuf, size_t iMax, size_t& iGot) override {
    iGot = 0;
    if (z_.lwBis(97) == 0) return false;  // unplugged now and then
    size_t n = z_.lwBis(4) == 0 ? iMax : z_.lwBis(4);
    if (n > iMax) n = iMax;
    if (n > iRest()) n = iRest();
    for (size_t k = 0; k < n; ++k) pBuf[k] = static_cast<char>(p_[i_ + k]);
    i_ += n;
    iGot = n;
    return true;
  }
  bool WriteFile(THandle, const char*, size_t iLen, size_t& iWritten) override {
    iWritten = iLen;
    if (z_.lwBis(89) == 0) iWritten = iLen > 0 ? iLen - 1 : 0;  // a short write loses the link
    return true;
  }
  void CloseHandle(THandle) override {}

 private:
  const uint8_t* p_;
  size_t n_;
  size_t i_ = 0;
  TZufall& z_;
};

// 800 steps per mm, modest speeds, the default wiring of the simulated box
// with the Y switch inverted.
void SetzeFuzzMaschine(TMachine& m) {
  TTestAchsen w = cBeispielAchsen;
  w.reUmkehr = 20;
  SetzeAchsen(m.areMotorParameter, w);
  SetzeStandardPins(m);
  m.SetzeInput(cInRefY, 1, true);
}

}  // namespace

std::string FuzzProtokoll(const uint8_t* pDaten, size_t iLaenge) {
  if (iLaenge == 0) return {};
  TZufall z(pDaten[0] | (static_cast<uint32_t>(iLaenge) << 8));
  VirtualClock clock(1000000);
  ScriptedDialogs dialogs;
  FixedSystem system(',');
  TServices services{&clock, &dialogs, nullptr, &system};
  TFuzzLink link(pDaten + 1, iLaenge - 1, z);
  IMachineHost host;
  TMachine m(services, link, host, sArbeitsDatei("nie-gelesen.cfg"));
  SetzeFuzzMaschine(m);

  std::string sFehler;
  // A modal box runs timer events: the nested Kontakt must return at once.
  dialogs.OnShow = [&](const TRecordedMessage&) {
    const uint32_t lwVorher = m.lwEmpfangen;
    const std::string sTags = m.sSollEmpf;
    m.Kontakt();
    if (sFehler.empty() && (m.lwEmpfangen != lwVorher || m.sSollEmpf != sTags)) sFehler = "nested Kontakt ran";
  };

  int iEnden = 0;
  const std::vector<TPunkt> aZiele = {
      {1, 0, 0, 0}, {-2.5, 3, 0, 0}, {0, 0, -1, 0}, {0.001, 0, 0, 0.5}, {40, -40, 5, -3}, {0, 0, 0, 0}};
  const uint8_t abyCodes[] = {cEditVmax, cEditVarbeit, cEditManuellSchnell, cEditReferenzSuchTempo,
                              cNoEditBohr, cNoEditUnbohr, cNoEditWarte, cEditSensorSuch};
  const size_t iMaxSchritte = 4 * iLaenge + 64;
  size_t iRuhig = 0;
  for (size_t k = 0; k < iMaxSchritte && iRuhig < 24; ++k) {
    if (m.boIsConnect && z.lwBis(8) == 0) {
      if (m.iFahrzustand() == cKeineFahrt) {
        m.boMacheFahrt(aZiele[z.lwBis(static_cast<uint32_t>(aZiele.size()))], abyCodes[z.lwBis(sizeof abyCodes)],
                       [&iEnden] { ++iEnden; });
      } else if (z.lwBis(3) == 0) {
        m.boBrecheFahrtAb([&iEnden] { ++iEnden; });
      }
    }
    m.Kontakt();
    clock.AdvanceMillis(1 + z.lwBis(60));
    if (link.iRest() == 0) ++iRuhig;

    if (!sFehler.empty()) return sFehler;
    if (!m.boKontaktfrei) return "boKontaktfrei left false";
    // A stop may go beyond both lengths by its own two bytes and tags.
    if (m.sSollEmpf.size() > TMachine::cSollEmpfMax + TMachine::cStopUeber)
      return "sSollEmpf over 15: " + std::to_string(m.sSollEmpf.size());
    if (m.sWerdeSenden.size() > TMachine::cWerdeSendenMax + TMachine::cStopUeber)
      return "sWerdeSenden over 62: " + std::to_string(m.sWerdeSenden.size());
    if (m.lwEmpfangen > EmpfBufferLen) return "lwEmpfangen over the buffer";
    if (!boEndlich(m.rPosition())) return "position not finite";
    // The link lost under a move adds its one warning to the byte messages.
    const size_t iLinkWarnung = std::count_if(dialogs.aMessages.begin(), dialogs.aMessages.end(),
                                              [](const TRecordedMessage& r) { return r.sText == Message38; });
    if (iLinkWarnung > 1) return "the lost-link warning shown twice";
    if (dialogs.aMessages.size() - iLinkWarnung > link.iGelesen()) return "more messages than bytes received";
  }
  // The unexpected bytes of one read in one box; a move the box never ran,
  // or whose steps cannot be known, has its own warning.
  for (const TRecordedMessage& r : dialogs.aMessages) {
    if (r.sText == Message38) continue;
    const bool boUnerwartet = r.sText.rfind(Message31, 0) == 0 && r.sText.size() > Message31.size();
    if (!boUnerwartet && r.sText != Message37 && r.sText != Message55) return "unexpected message: " + r.sText;
  }
  return {};
}

// ---------------------------------------------------------------- job text

namespace {

class TFuzzJobHost : public IJobHost {
 public:
  std::vector<std::string> asZeilen;
  int32_t LineCount() override { return static_cast<int32_t>(asZeilen.size()); }
  std::string_view Line(int32_t n) override {
    if (n < 0 || n >= LineCount()) return {};
    return asZeilen[n];
  }
  int32_t LineStart(int32_t n) override {
    int32_t o = 0;
    for (int32_t k = 0; k < n && k < LineCount(); ++k) o += static_cast<int32_t>(asZeilen[k].size()) + 2;
    return o;
  }
  void Select(int32_t, int32_t) override {}
  bool boCheckBoxSpindel() override { return boSpindel; }
  bool boCheckBoxKuehlung() override { return boKuehl; }
  int iReferenzReihe() override { return 1; }
  int iReferenzReiheZahl() override { return 8; }
  bool boZReferenzOben() override { return true; }
  void SetzelaengenSensorGeeicht(TSetzeSensor) override {}
  bool boSpindel = false;
  bool boKuehl = false;
};

class TFuzzJobMaschine : public IJobMaschine {
 public:
  TPunkt pos{};
  std::array<std::array<double, 18>, 4> par{};
  std::array<TLeitung, cOutZahl> echo;
  TPunkt offs{};
  TFuzzJobMaschine() {
    echo.fill(cNoC);
    echo[cOutSpindel] = cLow;
    echo[cOutKuehlung] = cLow;
    SetzeJobAchsen(par, 2);
  }
  TPunkt rPosition() override { return pos; }
  double reParameter(int a, int i) const override { return par[a][i]; }
  bool boReferenzGrosseZahl(int) const override { return true; }
  TLeitung iEchoAusgabe(uint16_t w) const override { return w < cOutZahl ? echo[w] : cNoC; }
  TLeitung iInputPegel(int) const override { return cHigh; }
  TPunkt rParkPos() const override { return {}; }
  double reSensorPosOffs(int a) const override { return offs[a]; }
  void SetzeSensorPosOffs(int a, double re) override { offs[a] = re; }
  void SetzeKoord(int a, double re) override { pos[a] = re; }
  double reReferenzPos(int) const override { return 0; }
};

// Pulls steps until cfertig; carries relay toggles and targets out as job
// control would. False when the job did not end within iMax steps.
bool boLauf(TFraesprogramm& prog, TFuzzJobMaschine& mach, long iMax, std::string& sFehler) {
  for (long k = 0; k < iMax; ++k) {
    TPunkt ziel{};
    TBewegart i = cfertig;
    prog.NextMove(ziel, i);
    if (i > cWarte) {
      sFehler = "step kind out of range";
      return true;
    }
    if (!boEndlich(ziel)) {
      sFehler = "target not finite";
      return true;
    }
    switch (i) {
      case cfertig:
        return true;
      case cSpindelToggle:
        mach.echo[cOutSpindel] = mach.echo[cOutSpindel] == cHigh ? cLow : cHigh;
        break;
      case cKuehlToggle:
        mach.echo[cOutKuehlung] = mach.echo[cOutKuehlung] == cHigh ? cLow : cHigh;
        break;
      case cSchnell:
      case cFraes:
      case cZuStart:
        mach.pos = {ziel[0], ziel[1], ziel[2], mach.pos[3]};
        break;
      case cBohr:
      case cUnbohr:
        mach.pos[2] = ziel[2];
        break;
      default:
        break;
    }
  }
  return false;
}

// The preview of a job to its end: what went wrong, empty when it ended with
// good steps. A job's steps grow with its lines and passes; anything beyond
// that bound is a loop that never ends.
std::string sVorschau(TFraesprogramm& prog, TFuzzJobMaschine& mach, size_t iZeilen, long& iMax) {
  iMax = 64 + 40L * static_cast<long>(iZeilen + 1) * 3;
  std::string sFehler;
  prog.ResetProgramm(Vorschau);
  // A G-code job's steps are counted by its reader (an arc is many steps).
  iMax = std::max<long>(iMax, 64 + 2 * static_cast<long>(prog.iGcodeSchritte()));
  if (!boLauf(prog, mach, iMax, sFehler)) return "preview did not end";
  if (!sFehler.empty()) return "preview: " + sFehler;
  return {};
}

// Empty when both jobs are the same: every step bit for bit, the refusal,
// the notes, the relay changes and the speeds.
std::string sGleicherJob(const TGcodeJob& a, const TGcodeJob& b) {
  if (a.sFehler != b.sFehler || a.iFehlerZeile != b.iFehlerZeile) return "refusal";
  if (a.sHinweis != b.sHinweis) return "notes";
  if (a.aSchritte.size() != b.aSchritte.size()) return "step count";
  for (size_t i = 0; i < a.aSchritte.size(); ++i) {
    const TGSchritt &s = a.aSchritte[i], &t = b.aSchritte[i];
    if (std::memcmp(&s.x, &t.x, sizeof s.x) != 0 || std::memcmp(&s.y, &t.y, sizeof s.y) != 0 ||
        std::memcmp(&s.z, &t.z, sizeof s.z) != 0 || std::memcmp(&s.reWert, &t.reWert, sizeof s.reWert) != 0 ||
        s.iZeile != t.iZeile || s.iArt != t.iArt || s.byAchsen != t.byAchsen || s.byRelais != t.byRelais ||
        s.boZyklus != t.boZyklus)
      return "step " + std::to_string(i);
  }
  if (a.aRelaisWechsel.size() != b.aRelaisWechsel.size()) return "relay changes";
  for (size_t i = 0; i < a.aRelaisWechsel.size(); ++i)
    if (a.aRelaisWechsel[i].iZeile != b.aRelaisWechsel[i].iZeile ||
        a.aRelaisWechsel[i].byRelais != b.aRelaisWechsel[i].byRelais)
      return "relay change " + std::to_string(i);
  if (a.aDrehzahl.size() != b.aDrehzahl.size()) return "speeds";
  for (size_t i = 0; i < a.aDrehzahl.size(); ++i)
    if (a.aDrehzahl[i].iSchritt != b.aDrehzahl[i].iSchritt || a.aDrehzahl[i].reS != b.aDrehzahl[i].reS)
      return "speed " + std::to_string(i);
  if (a.asWerkzeug != b.asWerkzeug) return "tools";
  return {};
}

std::vector<std::string> Zeilen(std::string_view s) {
  std::vector<std::string> a;
  size_t i = 0;
  while (i < s.size()) {
    size_t e = s.find('\n', i);
    if (e == std::string_view::npos) e = s.size();
    std::string_view l = s.substr(i, e - i);
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    a.emplace_back(l);
    i = e + 1;
  }
  return a;
}

}  // namespace

std::string FuzzJob(const uint8_t* pDaten, size_t iLaenge) {
  // The last two bytes answer the tool-change prompts (Yes, No, Cancel) and set
  // the software relay switches; the rest is the job text.
  uint8_t byAntworten = 0, bySchalter = 0;
  if (iLaenge >= 2) {
    byAntworten = pDaten[iLaenge - 1];
    bySchalter = pDaten[iLaenge - 2];
    iLaenge -= 2;
  }
  TFuzzJobHost host;
  host.asZeilen = Zeilen(std::string_view(reinterpret_cast<const char*>(pDaten), iLaenge));
  host.boSpindel = bySchalter & 1;
  host.boKuehl = bySchalter & 2;
  TFuzzJobMaschine mach;
  ScriptedDialogs dialogs;
  for (int k = 0; k < 8; ++k) {
    const int a = (byAntworten >> k) & 3;
    dialogs.Answer(a == 0 ? TModalResult::mrYes : a == 1 ? TModalResult::mrNo : TModalResult::mrCancel);
  }
  dialogs.iDefaultAnswer = TModalResult::mrCancel;
  TServices services{nullptr, &dialogs, nullptr, nullptr};
  TFraesprogramm prog(host, mach, services);

  long iMax = 0;
  std::string sFehler = sVorschau(prog, mach, host.asZeilen.size(), iMax);
  if (!sFehler.empty()) return sFehler;

  prog.ResetProgramm(fraesen);
  prog.InitRelais();
  // On the machine WA lines wait for the continue input and a tool change
  // repeats its prompt, so only crashes and bad steps count here.
  boLauf(prog, mach, iMax, sFehler);
  if (!sFehler.empty()) return "run: " + sFehler;
  const uint8_t by = prog.byProzentFertig();
  if (by > 100) return "progress over 100: " + std::to_string(by);
  return {};
}

// Bit 0 of the first byte chooses: the bytes after a "G21" line, so that the
// text is a G-code job whatever it holds and the reader's paths run deep; or
// the bytes as they come, whose first lines decide what the text is.
std::string FuzzGcode(const uint8_t* pDaten, size_t iLaenge) {
  const bool boRoh = iLaenge > 0 && (pDaten[0] & 1) == 0;
  const std::string sText =
      (boRoh ? std::string() : std::string("G21\n")) + std::string(reinterpret_cast<const char*>(pDaten), iLaenge);
  const std::vector<std::string> asZeilen = Zeilen(sText);
  TGcodeGrenzen g;
  g.areWeg = {400, 300, 100};
  g.reFraesMax = 5;
  g.reSicherHoehe = 10;
  g.boParkGesetzt = true;
  const TZeilenQuelle zeile = [&](int32_t n) { return std::string_view(asZeilen[n]); };
  const auto iZeilen = static_cast<int32_t>(asZeilen.size());
  const TGcodeJob job = LeseGcode(zeile, iZeilen, g);
  // The short paths for plain lines give what the full reader gives, bit for bit.
  if (const std::string s = sGleicherJob(job, LeseGcode(zeile, iZeilen, g, {}, {.boSchlicht = false})); !s.empty())
    return "short path differs from the full reader: " + s;
  // So do lines read ahead on threads, from the text the memo would hold.
  std::string sMemo;
  std::vector<std::string_view> aImMemo;
  for (const std::string& z : asZeilen) sMemo += z + "\r\n";
  for (size_t i = 0, n = 0; n < asZeilen.size(); i += asZeilen[n].size() + 2, ++n)
    aImMemo.push_back(std::string_view(sMemo).substr(i, asZeilen[n].size()));
  const TZeilenQuelle memo = [&](int32_t n) { return aImMemo[static_cast<size_t>(n)]; };
  if (const std::string s = sGleicherJob(job, LeseGcode(memo, iZeilen, g, sMemo, {.iFaeden = 2, .iBlockZeilen = 3}));
      !s.empty())
    return "lines read ahead differ from the reader's own: " + s;
  if (!job.sFehler.empty()) {
    if (!job.aSchritte.empty()) return "refused job keeps steps";
    if (job.sFehler.rfind(Message85, 0) != 0) return "refusal without its line: " + job.sFehler;
    return {};
  }
  std::array<double, 3> areMin{0, 0, 0}, areMax{0, 0, 10};
  for (const TGSchritt& s : job.aSchritte) {
    const double av[3] = {s.x, s.y, s.z};
    if (!std::isfinite(s.reWert) || s.reWert < 0) return "step value not finite";
    for (int a = 0; a < 3; ++a) {
      if (!(s.byAchsen & (1 << a))) continue;
      if (!std::isfinite(av[a])) return "step target not finite";
      areMin[a] = std::min(areMin[a], av[a]);
      areMax[a] = std::max(areMax[a], av[a]);
      if (areMax[a] - areMin[a] > g.areWeg[a] + 1e-6) return "step beyond the travel";
    }
  }
  // A plotter or drill text is the job target's ground: the interpreter would run it as one.
  if (boRoh && !boIstGcode([&](int32_t n) { return std::string_view(asZeilen[n]); },
                           static_cast<int32_t>(asZeilen.size())))
    return {};
  // The same text through the interpreter (its machine has no park position,
  // so G28 is refused there): preview and run end.
  TFuzzJobHost host;
  host.asZeilen = asZeilen;
  TFuzzJobMaschine mach;
  for (int a = 0; a < 3; ++a) mach.par[a][cEditAchse] = g.areWeg[a];
  mach.par[0][cEditVarbeit] = g.reFraesMax;
  ScriptedDialogs dialogs;
  dialogs.iDefaultAnswer = TModalResult::mrYes;
  TServices services{nullptr, &dialogs, nullptr, nullptr};
  TFraesprogramm prog(host, mach, services);
  const long iMax = 200 + 40 * static_cast<long>(job.aSchritte.size());
  std::string sFehler;
  prog.ResetProgramm(Vorschau);
  if (!boLauf(prog, mach, iMax, sFehler)) return "preview did not end";
  if (!sFehler.empty()) return "preview: " + sFehler;
  prog.ResetProgramm(fraesen);
  if (!boLauf(prog, mach, iMax, sFehler)) return "run did not end";
  if (!sFehler.empty()) return "run: " + sFehler;
  return {};
}

// ---------------------------------------------------------------- import

namespace {

// The line if one of its numbers is beyond 32 bits, else empty.
std::string sZuGrosseZahl(std::string_view z) {
  for (size_t i = 0; i < z.size();) {
    if (z[i] < '0' || z[i] > '9') {
      ++i;
      continue;
    }
    size_t e = i;
    while (e < z.size() && z[e] >= '0' && z[e] <= '9') ++e;
    const bool boMinus = i > 0 && z[i - 1] == '-';
    long long n = 0;
    const bool boOk = e - i <= 10 && std::from_chars(z.data() + i, z.data() + e, n).ec == std::errc();
    if (!boOk || n > (boMinus ? 2147483648LL : 2147483647LL)) return std::string(z);
    i = e;
  }
  return {};
}

// Preview steps of a converted text beyond this many lines are not pulled:
// the conversion and its checks run on every input, the preview only where it
// keeps an input under a second.
constexpr size_t ciMaxVorschauZeilen = 200000;

}  // namespace

std::string FuzzImport(const uint8_t* pDaten, size_t iLaenge) {
  if (iLaenge == 0) return {};
  const std::string sDatei = sArbeitsDatei("import.plt");
  if (!boSchreibe(sDatei, pDaten + 1, iLaenge - 1)) return {};
  TTextEncoding iEncoding = static_cast<TTextEncoding>(pDaten[0] % 4);
  std::vector<std::string> asZeilen;
  TTextEncoding iJobEncoding = iEncoding;
  const TLeseFehler iFehler = iLeseTextDatei(sDatei, iEncoding, asZeilen);
  // The job text decoded as it is read is the memo's text of those lines.
  TJobText text;
  if (iLeseJobText(sDatei, iJobEncoding, text) != iFehler) return "the job text read gives another result";
  if (iFehler != TLeseFehler::keiner) return {};
  TMemo memo;
  memo.SetLines(asZeilen);
  if (text.sText != memo.Text() || iJobEncoding != iEncoding) return "the job text is not the memo's text of its lines";
  if (text.aZeilenStart != TMemo::LineStartsOf(text.sText)) return "the job text's line starts are wrong";
  std::string sText;
  for (const std::string& z : asZeilen) (sText += z) += '\n';
  if (iImportNoetig(sText) == TImportArt::keine) return {};

  const TImportErgebnis e = WandleUm(sText);
  if (e.boAbgelehnt()) {
    if (!e.sText.empty()) return "refused, but a text was kept";
    if (e.iFehlerZeile < 1 || static_cast<size_t>(e.iFehlerZeile) > asZeilen.size() + 1)
      return "refused at line " + std::to_string(e.iFehlerZeile) + " of " + std::to_string(asZeilen.size());
    return {};
  }
  if (e.iZeilenZahl() > cMaxImportZeilen) return "more lines than the limit";
  std::vector<std::string> asUm = e.Zeilen();
  // The converter's own lines: pen moves and holes (comments and the kept
  // lines of the program's own commands are the file's text).
  for (const std::string& z : asUm) {
    const bool boEigene = z.rfind("PU", 0) == 0 || z.rfind("PD", 0) == 0 || z.rfind('X', 0) == 0;
    if (!boEigene) continue;
    const std::string s = sZuGrosseZahl(z);
    if (!s.empty()) return "a converted number does not fit: " + s;
  }
  if (iImportNoetig(e.sText) != TImportArt::keine) return "the converted text asks for a second conversion";
  if (asUm.size() > ciMaxVorschauZeilen) return {};

  TFuzzJobHost host;
  host.asZeilen = std::move(asUm);
  TFuzzJobMaschine mach;
  ScriptedDialogs dialogs;
  dialogs.iDefaultAnswer = TModalResult::mrCancel;
  TServices services{nullptr, &dialogs, nullptr, nullptr};
  TFraesprogramm prog(host, mach, services);
  long iMax = 0;
  const std::string sFehler = sVorschau(prog, mach, host.asZeilen.size(), iMax);
  return sFehler.empty() ? sFehler : "converted text: " + sFehler;
}

// ---------------------------------------------------------------- settings file

namespace {

using TKeinLink = TKeinTreiberLink;

class TFuzzTab : public TVirtuelleDienste, public TSettingsTab, public IMachineHost {
 public:
  explicit TFuzzTab(std::string sDatei)
      : TSettingsTab(services), sDatei_(std::move(sDatei)), machine_(services, link_, *this, sDatei_ + ".pos") {}
  TMachine* pMaschine() override { return &machine_; }
  std::string& sMotorConfigFileName() override { return sDatei_; }
  bool boDauerstrom() override { return boDauerstromAn(); }
  int iNullpunktEcke() override { return iNullpunktEckeAmTab(); }

 private:
  std::string sDatei_;
  TKeinLink link_;
  TMachine machine_;
};

}  // namespace

std::string FuzzEinstellungen(const uint8_t* pDaten, size_t iLaenge) {
  const std::string sDatei = sArbeitsDatei("config.cfg");
  const std::string sKopie = sArbeitsDatei("config2.cfg");
  if (!boSchreibe(sDatei, pDaten, iLaenge)) return {};
  std::string sFehler;
  {
    // Read, save, read the saved file in a fresh tab and save again: the
    // second file must equal the first.
    TFuzzTab a(sDatei);
    a.LeseFileAufSchirm();
    std::string& sName = a.sMotorConfigFileName();
    sName = sKopie;
    if (!a.SaveConfig()) sFehler = "save failed";
    const std::string sErste = sLies(sKopie);
    if (sFehler.empty()) {
      TFuzzTab b(sKopie);
      b.dialogs.Clear();
      b.LeseFileAufSchirm();
      for (const TRecordedMessage& r : b.dialogs.aMessages)
        if (sFehler.empty() && r.sText.rfind("Falsche Version", 0) == 0) sFehler = "saved file has the wrong header";
      b.sMotorConfigFileName() = sDatei;
      b.SaveConfig();
      if (sFehler.empty() && sLies(sDatei) != sErste) sFehler = "settings change on save and read back";
    }
  }
  // The reader may have switched the message texts to English.
  SetzeMeldungen(cDeutsch);
  return sFehler;
}

// ---------------------------------------------------------------- position file

std::string FuzzPosition(const uint8_t* pDaten, size_t iLaenge) {
  const std::string sDatei = sArbeitsDatei("position.cfg");
  if (!boSchreibe(sDatei, pDaten, iLaenge)) return {};
  VirtualClock clock;
  ScriptedDialogs dialogs;
  TServices services{&clock, &dialogs, nullptr, nullptr};
  TKeinLink link;
  IMachineHost host;
  TMachine a(services, link, host, sDatei);
  if (!boEndlich(a.areParkPos) || !boEndlich(a.areSensorPosOffs)) return "position not finite";
  a.SavePos();
  const std::string sErste = sLies(sDatei);
  if (!dialogs.aMessages.empty() && dialogs.LastText() == Message13) return "save failed";
  TMachine b(services, link, host, sDatei);
  if (b.aloMotorPos != a.aloMotorPos || b.boMotorAnAnschlagGross != a.boMotorAnAnschlagGross)
    return "steps or backlash sides change on save and read back";
  b.SavePos();
  if (sLies(sDatei) != sErste) return "position file changes on save and read back";
  return {};
}
