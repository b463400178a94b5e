// Starts the built vellomat-boxsim, opens the pty it prints and talks to it.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "boxsim/pty_box.h"
#include "platform/serial.h"
#include "support/boxsim_pty.h"

namespace {

const char* cTool = VELLOMAT_BIN_DIR "/apps/vellomat-boxsim";

class BoxsimTool : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(access(cTool, X_OK), 0) << cTool;
    ASSERT_TRUE(box_.boStarte(cTool));
    pfad_ = box_.Slave();
  }
  void TearDown() override {
    if (!pfad_.empty()) {
      EXPECT_TRUE(box_.boBeende()) << "the tool ends on SIGTERM";
    }
  }
  static bool poll_(int iFd, int iMs) {
    struct pollfd p {iFd, POLLIN, 0};
    return poll(&p, 1, iMs) > 0;
  }
  // Reads until n bytes have come or a second has passed.
  static std::string sLies(int iFd, size_t n) {
    std::string s;
    char ac[64];
    while (s.size() < n && poll_(iFd, 1000)) {
      ssize_t k = read(iFd, ac, sizeof ac);
      if (k <= 0) break;
      s.append(ac, static_cast<size_t>(k));
    }
    return s;
  }

  TBoxSimProzess box_;
  std::string pfad_;
};

TEST_F(BoxsimTool, ServesTheBoxWithItsBaudRateAndSurvivesAReopen) {
  ASSERT_EQ(pfad_.rfind("/dev/pts/", 0), 0u) << pfad_;
  for (int iRunde = 0; iRunde < 2; ++iRunde) {  // the second open finds the pty alive
    int iFd = open(pfad_.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(iFd, 0);
    uint32_t lwBaud = 0;
    ASSERT_TRUE(boLiesBaudRate(iFd, lwBaud));
    EXPECT_EQ(lwBaud, cBoxBaudRate);
    ASSERT_EQ(write(iFd, "v", 1), 1);
    EXPECT_EQ(sLies(iFd, 2), "0a");
    ASSERT_EQ(write(iFd, "p@s", 3), 3);
    EXPECT_EQ(sLies(iFd, 9), "U@xffffff");
    close(iFd);
  }
}

TEST_F(BoxsimTool, ReportsTheEndOfAMoveInRealTime) {
  int iFd = open(pfad_.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(iFd, 0);
  // 11 steps, soft divider 0x10, 150 x 2 ticks: 161 interrupts, about 4 ms.
  const std::string s = "P96B0000010B00000BM000000M000000M000000";
  ASSERT_EQ(write(iFd, s.data(), s.size()), static_cast<ssize_t>(s.size()));
  EXPECT_EQ(sLies(iFd, 2), "sp");
  close(iFd);
}

}  // namespace

namespace {

// Exit status of the tool run with these arguments, its output discarded.
int iAusgang(std::vector<const char*> apArgs) {
  pid_t pid = fork();
  if (pid == 0) {
    int iNull = open("/dev/null", O_WRONLY);
    dup2(iNull, 1);
    dup2(iNull, 2);
    apArgs.insert(apArgs.begin(), cTool);
    apArgs.push_back(nullptr);
    execv(cTool, const_cast<char* const*>(apArgs.data()));
    _exit(127);
  }
  int iStatus = 0;
  waitpid(pid, &iStatus, 0);
  return WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
}

TEST(BoxsimToolArguments, RefusesUnknownOptionsAndUnreadableWiring) {
  EXPECT_EQ(iAusgang({"--fast"}), 2);
  EXPECT_EQ(iAusgang({"--config"}), 2);
  EXPECT_EQ(iAusgang({"--config", "/nonexistent/config.cfg"}), 2);
}

}  // namespace
