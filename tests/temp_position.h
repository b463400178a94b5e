// A position file of a test's own in the temp folder, so that what the machine
// writes beside it (the marker of an unknown position) has a place and goes
// with the test. Leftovers of an earlier run are removed first.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

class TTestPositionsDatei {
 public:
  explicit TTestPositionsDatei(const char* sWer) {
    std::string sTest = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : sTest)
      if (c == '/') c = '_';  // a parameterised test's name
    sPfad_ = (std::filesystem::temp_directory_path() /
              (std::string(sWer) + "-" + std::to_string(::getpid()) + "-" + sTest + "-position.cfg"))
                 .string();
    Entferne();
  }
  ~TTestPositionsDatei() { Entferne(); }
  const std::string& Pfad() const { return sPfad_; }

 private:
  void Entferne() {
    std::error_code ec;
    std::filesystem::remove(sPfad_, ec);
    std::filesystem::remove(sPfad_ + ".unbekannt", ec);
  }
  std::string sPfad_;
};
