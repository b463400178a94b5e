// vellomat-boxsim: serves the simulated box on a pseudo-terminal until SIGINT
// or SIGTERM. The first line on standard output is the slave's path.
//   --log          every byte in both directions, time-stamped, on stderr,
//                  and when an accepted move will make a switch respond
//   --config FILE  the wiring from the pin lines of a settings file, and the
//                  reference switches and sensor placed from its axis lines
//                  (a few millimetres from the start, so homing takes seconds)
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "boxsim/box.h"
#include "boxsim/box_placement.h"
#include "boxsim/pty_box.h"
#include "platform/clock.h"

namespace {

constexpr int cLangsteWarteMs = 100;  // poll at least this often
constexpr size_t cPuffer = 256;

volatile sig_atomic_t boEnde = 0;
void BeiSignal(int) { boEnde = 1; }

struct TOptionen {
  bool boLog = false;
  std::string sConfig;
};

bool boLiesOptionen(int argc, char** argv, TOptionen& opt) {
  for (int i = 1; i < argc; ++i) {
    std::string s = argv[i];
    if (s == "--log") opt.boLog = true;
    else if (s == "--config" && i + 1 < argc) opt.sConfig = argv[++i];
    else return false;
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
}

// Milliseconds until the box next acts by itself, at most cLangsteWarteMs.
int iWarteMs(TBoxSim& box, IClock& clock) {
  uint64_t luNaechstes = box.luNaechstesEreignis();
  uint64_t luJetzt = clock.NowMicros();
  if (luNaechstes == UINT64_MAX) return cLangsteWarteMs;
  if (luNaechstes <= luJetzt) return 0;
  return static_cast<int>(std::min<uint64_t>((luNaechstes - luJetzt + 999) / 1000, cLangsteWarteMs));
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

int iDiene(TPtyBox& pty, TBoxSim& box, SteadyClock& clock, bool boLog) {
  uint64_t luStart = clock.NowMicros();
  char acPuffer[cPuffer];
  while (!boEnde) {
    struct pollfd p {pty.iMaster, POLLIN, 0};
    int iBereit = poll(&p, 1, iWarteMs(box, clock));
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
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  TOptionen opt;
  if (!boLiesOptionen(argc, argv, opt)) {
    std::fprintf(stderr, "usage: vellomat-boxsim [--log] [--config FILE]\n");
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
  TPtyBox pty;
  if (!boOeffnePty(box.Werte().lwBaudRate, pty)) {
    std::fprintf(stderr, "vellomat-boxsim: cannot open a pseudo-terminal: %s\n", std::strerror(errno));
    return 1;
  }
  fcntl(pty.iMaster, F_SETFL, fcntl(pty.iMaster, F_GETFL) | O_NONBLOCK);
  FangeSignale();
  std::printf("%s\n", pty.sSlavePfad.c_str());
  std::fflush(stdout);
  int iErgebnis = iDiene(pty, box, clock, opt.boLog);
  SchliessePty(pty);
  return iErgebnis;
}
