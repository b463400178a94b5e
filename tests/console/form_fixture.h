// The main window on the control model without a box: virtual clock,
// scripted dialogs, a start directory of its own.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "console/form.h"
#include "platform/clock.h"
#include "platform/scripted_dialogs.h"

// A serial driver without any device.
class TKeinGeraet : public ISerialLink {
 public:
  bool OpenDeviceList() override { return true; }
  void CloseDeviceList() override {}
  bool ReadDeviceCount(int32_t& lo) override {
    // The query succeeds with a count of zero, so the window sees an empty device list rather than
    // a failed enumeration.
    lo = 0;
    return true;
  }
  bool ReadDevicePath(int32_t, std::string&, size_t) override { return false; }
  bool ReadPortName(const std::string&, std::string&, size_t) override { return false; }
  THandle OpenPort(const std::string&) override { return INVALID_HANDLE_VALUE; }
  bool GetCommState(THandle, TDcb&) override { return false; }
  bool SetCommState(THandle, const TDcb&) override { return false; }
  bool SetCommTimeouts(THandle, const TCommTimeouts&) override { return false; }
  bool ReadFile(THandle, char*, size_t, size_t&) override { return false; }
  bool WriteFile(THandle, const char*, size_t, size_t&) override { return false; }
  void CloseHandle(THandle) override {}
};

class Fenster : public ::testing::Test {
 protected:
  VirtualClock clock{5'000'000};
  ScriptedDialogs dialogs;
  MemoryClipboard clipboard;
  FixedSystem system{','};
  // Holds the addresses of the four members above, so a test that changes one, such as
  // system.cDecimalSeparator, changes what the open window uses.
  TServices services{&clock, &dialogs, &clipboard, &system};
  TKeinGeraet link;
  std::filesystem::path dir;
  std::unique_ptr<TForm1> form;

  void SetUp() override {
    // The process id and the test name keep tests running side by side out of each other's files.
    dir = std::filesystem::temp_directory_path() /
          ("con_fenster_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // Set before the window is built, so that a box raised during construction or Show already
    // finds its answer.
    dialogs.iDefaultAnswer = TModalResult::mrOk;
    form = std::make_unique<TForm1>(services, link, dir.string());
    form->Show();
  }
  void TearDown() override {
    // The window goes before its directory, because it saves the position on destruction.
    form.reset();
    std::filesystem::remove_all(dir);
  }
  std::string Pfad(const char* s) { return (dir / s).string(); }
  // Replaces a file of the same name; binary mode keeps "\n" and "\r\n" as the test wrote them.
  void SchreibeDatei(const char* sName, const std::string& s) {
    std::ofstream f(dir / sName, std::ios::binary);
    f << s;
  }
  // A missing file reads as an empty string.
  std::string LeseDatei(const char* sName) {
    std::ifstream f(dir / sName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  // The Y travel typed into its field and the field left.
  void SetzeYWeg(const char* s) {
    form->Edit33.SetText(s);
    // The exit handler is called by hand with the field as sender; "100" against an X travel of
    // 200 then gives views of 662 x 331.
    form->Edit1Exit(&form->Edit33);
  }
};
