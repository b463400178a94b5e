// vellomat-boxsim on a pseudo-terminal, and a device list laid out like sysfs
// that names its pty as the box's port: the end-to-end tests and the link
// timing benchmark start the box this way.
#pragma once
#include <sys/types.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The tool started by this process, stopped by its own process id.
class TBoxSimProzess {
 public:
  TBoxSimProzess() = default;
  TBoxSimProzess(const TBoxSimProzess&) = delete;
  TBoxSimProzess& operator=(const TBoxSimProzess&) = delete;
  ~TBoxSimProzess();

  // Starts sProgramm with asArgs, its standard error into sFehlerDatei when
  // one is named; true when it printed its pty's slave path within 5 s.
  bool boStarte(const std::string& sProgramm, const std::vector<std::string>& asArgs = {},
                const std::string& sFehlerDatei = {});
  const std::string& Slave() const { return sSlave_; }
  // Ends it with SIGTERM; true when it exited by itself (not killed by the signal).
  bool boBeende();
  // Ends it and reads its last line, the axes' step counts.
  bool boBeende(std::array<int64_t, 4>& alo);

 private:
  std::string sZeile();
  pid_t pid_ = -1;
  int fdAus_ = -1;
  std::string sSlave_;
};

// One USB interface of the box's identity whose tty is ttyVB0, linked to the
// pty's slave; under the temporary folder sName + process id, removed again
// at the end.
struct TGeraeteliste {
  std::filesystem::path root;
  std::filesystem::path sys;
  std::filesystem::path dev;
  TGeraeteliste(const std::string& sSlave, const std::string& sName);
  TGeraeteliste(const TGeraeteliste&) = delete;
  TGeraeteliste& operator=(const TGeraeteliste&) = delete;
  ~TGeraeteliste();
};
