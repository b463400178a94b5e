// vellomat-boxsim: serves the simulated box on a pseudo-terminal until SIGINT
// or SIGTERM. The first line on standard output is the slave's path, the last
// one the axes' step counts when it ends ("position X Y Z A").
//   --log          every byte in both directions, time-stamped, on stderr,
//                  and when an accepted move will make a switch respond
//   --moves        every move that ended or was stopped, on stderr as
//                  "move START END" (us on the box's clock), for throughput,
//                  and each write of an end report as "wrote p TIME"
//   --config FILE  the wiring from the pin lines of a settings file, and the
//                  reference switches and sensor placed from its axis lines
//                  (a few millimetres from the start, so homing takes seconds)
// Line faults on the replies, to try the program against a poor link:
//   --drop N / --drop-rate F       drop the N-th reply byte / each with chance F
//   --damage N / --damage-rate F   flip bits of the N-th byte / each with chance F
//   --bits MASK                    the bits a damage flips (0x01; 0: a random bit)
//   --only C                       N above counts only reply bytes equal to C ("@": input bytes)
//   --insert-after N --insert TEXT insert TEXT after the N-th reply byte
//   --insert-rate F                after each reply byte a random byte with chance F
//   --delay MS                     every reply MS late
//   --stall AT:FOR                 the box hangs FOR ms, AT ms after the start
//   --seed S                       seed of the random faults
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <sched.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "boxsim/box.h"
#include "boxsim/box_placement.h"
#include "boxsim/pty_box.h"
#include "platform/clock.h"

namespace {

constexpr uint64_t cLangsteWarteMicros = 100000;  // poll at least this often
// The box's firmware sits in a loop and answers at the interrupt; a process
// that sleeps wakes 60-100 us late on a quiet machine, milliseconds on a busy
// one. So the tool sleeps only up to this long before its next own event and
// waits the rest awake: woken 0.3 ms early, it still wrote a move's end
// report 0.34-0.37 ms late on average here (load 8), 1 ms early 0.05-0.15 ms.
// Not in a plain busy loop after a write: the pty hands the bytes on in a
// kernel worker on this CPU, which such a loop kept waiting about 1 ms.
constexpr uint64_t cWachVorMicros = 1000;
// After a move's end report the program's next command comes within a few
// tenths of a millisecond; asleep in ppoll, the tool took it 0.08 ms after
// the program's write, awake 0.03 ms (5 ms moves: wall / busy 1.058-1.062 to
// 1.046-1.047). It stays awake that long, yielding at each turn so that the
// kernel worker handing on the report it just wrote runs first.
constexpr uint64_t cWachNachMicros = 600;
constexpr size_t cPuffer = 256;

volatile sig_atomic_t boEnde = 0;
void BeiSignal(int) { boEnde = 1; }

struct TOptionen {
  bool boLog = false;
  bool boFahrten = false;
  std::string sConfig;
  TBoxStoerung stoerung;
  uint64_t luVerzugMs = 0;
  uint64_t luStillstandAbMs = 0;
  uint64_t luStillstandMs = 0;
};

bool boZahl(const char* p, uint64_t& lu) {
  char* pEnde = nullptr;
  errno = 0;
  lu = std::strtoull(p, &pEnde, 0);
  return errno == 0 && pEnde != p && *pEnde == '\0';
}

bool boAnteil(const char* p, double& re) {
  char* pEnde = nullptr;
  re = std::strtod(p, &pEnde);
  return pEnde != p && *pEnde == '\0' && re >= 0 && re <= 1;
}

bool boStillstand(const std::string& s, TOptionen& opt) {
  const size_t i = s.find(':');
  return i != std::string::npos && boZahl(s.substr(0, i).c_str(), opt.luStillstandAbMs) &&
         boZahl(s.substr(i + 1).c_str(), opt.luStillstandMs);
}

bool boLiesOptionen(int argc, char** argv, TOptionen& opt) {
  TBoxStoerung& st = opt.stoerung;
  for (int i = 1; i < argc; ++i) {
    std::string s = argv[i];
    const bool boWert = i + 1 < argc;
    uint64_t lu = 0;
    bool boOk = true;
    if (s == "--log") opt.boLog = true;
    else if (s == "--moves") opt.boFahrten = true;
    else if (s == "--config" && boWert) opt.sConfig = argv[++i];
    else if (s == "--drop" && boWert) boOk = boZahl(argv[++i], st.luVerliereNtes);
    else if (s == "--drop-rate" && boWert) boOk = boAnteil(argv[++i], st.reVerliereAnteil);
    else if (s == "--damage" && boWert) boOk = boZahl(argv[++i], st.luBeschaedigeNtes);
    else if (s == "--damage-rate" && boWert) boOk = boAnteil(argv[++i], st.reBeschaedigeAnteil);
    else if (s == "--bits" && boWert) {
      boOk = boZahl(argv[++i], lu) && lu <= 0xFF;
      st.byBitMaske = static_cast<uint8_t>(lu);
    } else if (s == "--insert-after" && boWert) boOk = boZahl(argv[++i], st.luEinfuegenNach);
    else if (s == "--insert" && boWert) st.sEinfuegen = argv[++i];
    else if (s == "--only" && boWert) {
      const std::string sC = argv[++i];
      boOk = sC.size() == 1;
      st.cNurBei = sC.empty() ? 0 : sC[0];
    }
    else if (s == "--insert-rate" && boWert) boOk = boAnteil(argv[++i], st.reEinfuegenAnteil);
    else if (s == "--delay" && boWert) boOk = boZahl(argv[++i], opt.luVerzugMs);
    else if (s == "--stall" && boWert) boOk = boStillstand(argv[++i], opt);
    else if (s == "--seed" && boWert) {
      boOk = boZahl(argv[++i], lu) && lu <= UINT32_MAX;
      st.lwSaat = static_cast<uint32_t>(lu);
    } else return false;
    if (!boOk) return false;
  }
  return true;
}

void Protokolliere(bool boLog, uint64_t luMicros, const char* pRichtung, const char* p, size_t n) {
  if (!boLog || n == 0) return;
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(p[i]);
    char acHex[8];
    if (c >= 0x20 && c < 0x7F && c != '\\') s.push_back(static_cast<char>(c));
    else {
      std::snprintf(acHex, sizeof acHex, "\\x%02x", c);
      s += acHex;
    }
  }
  std::fprintf(stderr, "%llu.%06llu %s %s\n", static_cast<unsigned long long>(luMicros / 1000000),
               static_cast<unsigned long long>(luMicros % 1000000), pRichtung, s.c_str());
}

// For timing the program's reaction: when a move is accepted, the time at
// which it will make a reference switch respond ("! switch 0" = X), so that
// the time to the stop on the wire can be read off the log.
void ProtokolliereSchalter(bool boLog, TBoxSim& box, IClock& clock, uint64_t luStart) {
  if (!boLog) return;
  const uint64_t luJetzt = clock.NowMicros();
  for (int i = 0; i < cBoxAchsen; ++i) {
    uint64_t lu = 0;
    if (box.boZeitFuerSchalter(i, lu) && lu > luJetzt) {
      const uint64_t luRel = lu - luStart;
      std::fprintf(stderr, "%llu.%06llu ! switch %d\n", static_cast<unsigned long long>(luRel / 1000000),
                   static_cast<unsigned long long>(luRel % 1000000), i);
    }
  }
}

void FangeSignale() {
  struct sigaction sa {};
  sa.sa_handler = BeiSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  // A reader gone from standard output must not end the tool with its last line.
  signal(SIGPIPE, SIG_IGN);
}

// Time until the box next acts by itself, at most cLangsteWarteMicros. To the
// microsecond: the box sends a move's end report at the interrupt that ends
// it, and a wait rounded up to whole milliseconds kept every end report up
// to 1 ms (0.5 ms on average) from the program.
timespec WarteZeit(TBoxSim& box, IClock& clock) {
  const uint64_t luNaechstes = box.luNaechstesEreignis();
  const uint64_t luJetzt = clock.NowMicros();
  uint64_t lu = cLangsteWarteMicros;
  if (luNaechstes != UINT64_MAX) lu = luNaechstes <= luJetzt ? 0 : std::min(luNaechstes - luJetzt, lu);
  lu = lu > cWachVorMicros ? lu - cWachVorMicros : 0;
  return timespec{static_cast<time_t>(lu / 1000000), static_cast<long>(lu % 1000000 * 1000)};
}

// The master is non-blocking: when the client reads nothing and the pty's
// buffer is full, the rest is dropped like an overrun on a real line, instead
// of stalling the box.
bool boSchreibeAlles(int iFd, const char* p, size_t n, bool boLog) {
  while (n > 0) {
    ssize_t iGeschrieben = write(iFd, p, n);
    if (iGeschrieben < 0 && errno == EINTR) continue;
    if (iGeschrieben < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (boLog) std::fprintf(stderr, "dropped %zu bytes: the client does not read\n", n);
      return true;
    }
    if (iGeschrieben <= 0) return false;
    p += iGeschrieben;
    n -= static_cast<size_t>(iGeschrieben);
  }
  return true;
}

int iDiene(TPtyBox& pty, TBoxSim& box, SteadyClock& clock, const TOptionen& opt) {
  const bool boLog = opt.boLog;
  uint64_t luStart = clock.NowMicros();
  bool boStillstandFaellig = opt.luStillstandMs > 0;
  char acPuffer[cPuffer];
  uint64_t luWachBis = 0;
  while (!boEnde) {
    if (boStillstandFaellig && clock.NowMicros() - luStart >= opt.luStillstandAbMs * 1000) {
      box.Stillstand(opt.luStillstandMs * 1000);
      boStillstandFaellig = false;
      if (boLog) std::fprintf(stderr, "stall for %llu ms\n", static_cast<unsigned long long>(opt.luStillstandMs));
    }
    struct pollfd p {pty.iMaster, POLLIN, 0};
    timespec warte = WarteZeit(box, clock);
    if (clock.NowMicros() < luWachBis) {
      warte = timespec{0, 0};
      sched_yield();
    }
    int iBereit = ppoll(&p, 1, &warte, nullptr);
    if (iBereit < 0 && errno != EINTR) return 1;
    if (iBereit > 0 && (p.revents & POLLIN)) {
      ssize_t n = read(pty.iMaster, acPuffer, sizeof acPuffer);  // EAGAIN: nothing after all
      if (n > 0) {
        Protokolliere(boLog, clock.NowMicros() - luStart, ">", acPuffer, static_cast<size_t>(n));
        const uint32_t iVorher = box.iAngenommen();
        box.Empfange(acPuffer, static_cast<size_t>(n));
        if (box.iAngenommen() != iVorher) ProtokolliereSchalter(boLog, box, clock, luStart);
      }
    }
    size_t n = box.iSende(acPuffer, sizeof acPuffer);
    Protokolliere(boLog, clock.NowMicros() - luStart, "<", acPuffer, n);
    if (!boSchreibeAlles(pty.iMaster, acPuffer, n, boLog)) return 1;
    if (n > 0 && std::memchr(acPuffer, 'p', n) != nullptr) luWachBis = clock.NowMicros() + cWachNachMicros;
    if (opt.boFahrten && std::memchr(acPuffer, 'p', n) != nullptr)
      std::fprintf(stderr, "wrote p %llu\n", static_cast<unsigned long long>(clock.NowMicros()));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  TOptionen opt;
  if (!boLiesOptionen(argc, argv, opt)) {
    std::fprintf(stderr,
                 "usage: vellomat-boxsim [--log] [--moves] [--config FILE] [--drop N] [--drop-rate F] [--damage N]\n"
                 "       [--damage-rate F] [--bits MASK] [--only C] [--insert-after N --insert TEXT] [--insert-rate F]\n"
                 "       [--delay MS] [--stall AT:FOR] [--seed S]\n");
    return 2;
  }
  TBoxVerdrahtung verdrahtung = TBoxVerdrahtung::Standard();
  if (!opt.sConfig.empty() && !verdrahtung.boLeseConfig(opt.sConfig)) {
    std::fprintf(stderr, "vellomat-boxsim: cannot read the pin assignment of %s\n", opt.sConfig.c_str());
    return 2;
  }
  SteadyClock clock;
  TBoxSim box(clock, verdrahtung);
  std::string sOhne;
  if (!opt.sConfig.empty() && boPlatziereNachConfig(opt.sConfig, box.Werte(), sOhne) && !sOhne.empty())
    std::fprintf(stderr, "vellomat-boxsim: no usable travel or steps for axis %s in %s: its switch stays far away\n",
                 sOhne.c_str(), opt.sConfig.c_str());
  box.SetzeStoerung(opt.stoerung);
  if (opt.boFahrten)
    box.fnFahrtGelaufen = [](uint64_t luStart, uint64_t luEnde) {
      std::fprintf(stderr, "move %llu %llu\n", static_cast<unsigned long long>(luStart),
                   static_cast<unsigned long long>(luEnde));
    };
  box.SetzeAntwortVerzug(opt.luVerzugMs * 1000);
  TPtyBox pty;
  if (!boOeffnePty(box.Werte().lwBaudRate, pty)) {
    std::fprintf(stderr, "vellomat-boxsim: cannot open a pseudo-terminal: %s\n", std::strerror(errno));
    return 1;
  }
  fcntl(pty.iMaster, F_SETFL, fcntl(pty.iMaster, F_GETFL) | O_NONBLOCK);
  FangeSignale();
  // The kernel may otherwise let a timed wait run up to 50 us long.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  std::printf("%s\n", pty.sSlavePfad.c_str());
  std::fflush(stdout);
  int iErgebnis = iDiene(pty, box, clock, opt);
  SchliessePty(pty);
  // The true step count of each axis, for a test to hold against the program's.
  std::printf("position %lld %lld %lld %lld\n", static_cast<long long>(box.loPosition(0)),
              static_cast<long long>(box.loPosition(1)), static_cast<long long>(box.loPosition(2)),
              static_cast<long long>(box.loPosition(3)));
  std::fflush(stdout);
  return iErgebnis;
}
