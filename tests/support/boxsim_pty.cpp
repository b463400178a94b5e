/*
 * Runs the box simulator as a child process and reads its standard output through a pipe, and
 * builds a folder tree that presents its terminal as a USB serial device. The tool's first line is
 * the slave path, which boStarte waits for and the device list then links to. After the end the
 * pipe still holds the line with the final positions.
 */
#include "support/boxsim_pty.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace fs = std::filesystem;

namespace {
// Long enough for a loaded test machine to start the tool or end it.
constexpr int cZeileMs = 5000;
}  // namespace

// Ends the child before closing the pipe, so that its last line still finds a reader.
TBoxSimProzess::~TBoxSimProzess() {
  boBeende();
  if (fdAus_ >= 0) ::close(fdAus_);
}

bool TBoxSimProzess::boStarte(const std::string& sProgramm, const std::vector<std::string>& asArgs,
                              const std::string& sFehlerDatei) {
  // Everything the child needs is made before the fork: after it only
  // async-signal-safe calls.
  std::vector<char*> apArgv{const_cast<char*>(sProgramm.c_str())};
  for (const std::string& sArg : asArgs) apArgv.push_back(const_cast<char*>(sArg.c_str()));
  apArgv.push_back(nullptr);
  int aiRohr[2];
  // Both ends close at exec; the copy made by dup2 does not inherit the flag and stays open as
  // standard output.
  if (::pipe2(aiRohr, O_CLOEXEC) != 0) return false;
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(aiRohr[1], STDOUT_FILENO);
    if (!sFehlerDatei.empty()) {
      const int fd = ::open(sFehlerDatei.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd >= 0) ::dup2(fd, STDERR_FILENO);
    }
    ::execv(sProgramm.c_str(), apArgv.data());
    ::_exit(127);
  }
  ::close(aiRohr[1]);
  // The parent's write end is closed, so a tool that fails to start gives end of file instead of a
  // full timeout.
  fdAus_ = aiRohr[0];
  if (pid_ < 0) return false;
  sSlave_ = sZeile();
  return !sSlave_.empty();
}

bool TBoxSimProzess::boBeende() {
  // Also keeps kill from getting 0 or -1, which would signal a whole group of processes.
  if (pid_ <= 0) return false;
  ::kill(pid_, SIGTERM);
  int iStatus = 0;
  ::waitpid(pid_, &iStatus, 0);
  pid_ = -1;
  // True for any exit code, not only 0.
  return WIFEXITED(iStatus);
}

bool TBoxSimProzess::boBeende(std::array<int64_t, 4>& alo) {
  if (!boBeende()) return false;
  long long a[4] = {};
  const std::string s = sZeile();
  // alo is written only when all four numbers were read.
  if (std::sscanf(s.c_str(), "position %lld %lld %lld %lld", &a[0], &a[1], &a[2], &a[3]) != 4) return false;
  for (int i = 0; i < 4; ++i) alo[i] = a[i];
  return true;
}

// The next line of the tool's standard output without its break; empty when
// none came within cZeileMs.
std::string TBoxSimProzess::sZeile() {
  // Reads byte by byte so that nothing behind the break is lost. The timeout starts anew for each
  // byte, and a line cut short is returned as far as it came.
  std::string s;
  for (;;) {
    pollfd rPoll{fdAus_, POLLIN, 0};
    char c;
    if (fdAus_ < 0 || ::poll(&rPoll, 1, cZeileMs) <= 0 || ::read(fdAus_, &c, 1) != 1) return s;
    if (c == '\n') return s;
    if (c != '\r') s += c;
  }
}

TGeraeteliste::TGeraeteliste(const std::string& sSlave, const std::string& sName) {
  root = fs::temp_directory_path() / (sName + std::to_string(::getpid()));
  fs::remove_all(root);
  sys = root / "sys";
  dev = root / "dev";
  const fs::path geraet = sys / "devices/usb1/1-1";
  fs::create_directories(geraet / "1-1:1.0/tty/ttyVB0");
  fs::create_directories(sys / "bus/usb/drivers/cdc_acm");
  fs::create_directories(dev);
  std::ofstream(geraet / "idVendor") << "1209\n";
  std::ofstream(geraet / "idProduct") << "7656\n";
  // The target is relative to the cdc_acm folder; four steps up lead to sys.
  fs::create_directory_symlink("../../../../devices/usb1/1-1/1-1:1.0", sys / "bus/usb/drivers/cdc_acm/1-1:1.0");
  fs::create_symlink(sSlave, dev / "ttyVB0");
}

TGeraeteliste::~TGeraeteliste() {
  // With an error code the removal reports no failure by exception, which a destructor must not
  // let out.
  std::error_code ec;
  fs::remove_all(root, ec);
}
