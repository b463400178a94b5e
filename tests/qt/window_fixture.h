// The whole window on the simulated box, as the demo program builds it: a
// demo directory, the box on the real clock, the form and its Qt window.
// Timers run for real; helpers wait for a condition while events are processed.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "boxsim/box.h"
#include "boxsim/inproc_link.h"
#include "console/form.h"
#include "qt/qt_services.h"
#include "platform/edition.h"
#include "platform/scripted_dialogs.h"
#include "resources/demo_setup.h"
#include "resources/main_window.h"

class WindowBench : public ::testing::Test {
 protected:
  std::filesystem::path dir;
  SteadyClock clock;
  std::unique_ptr<TBoxSim> box;
  std::unique_ptr<InProcLink> link;
  ScriptedDialogs dialogs;
  QtDialogs qtDialogs;
  MemoryClipboard clipboard;
  FixedSystem system{','};
  TServices services;
  std::unique_ptr<TForm1> form;
  std::unique_ptr<VellomatWindow> window;

  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("win_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::string sFehler;
    ASSERT_TRUE(boBereiteDemoVor(dir.string(), sFehler)) << sFehler;
    box = std::make_unique<TBoxSim>(clock);
    StelleDemoBoxEin(*box, dir.string());
    link = std::make_unique<InProcLink>(*box);
    dialogs.iDefaultAnswer = TModalResult::mrOk;
    services.clock = &clock;
    services.dialogs = &dialogs;
    services.clipboard = &clipboard;
    services.system = &system;
  }

  // The form and its window; bRealDialogs: Qt's modal message boxes.
  void Open(bool boRealDialogs = false) {
    if (boRealDialogs) services.dialogs = &qtDialogs;
    form = std::make_unique<TForm1>(services, *link, dir.string());
    window = std::make_unique<VellomatWindow>(*form);
    qtDialogs.SetParent(window->Widget());
    window->Show();
    window->Widget()->activateWindow();
    QApplication::processEvents();
  }

  void TearDown() override {
    qtDialogs.SetParent(nullptr);
    window.reset();
    form.reset();
    std::filesystem::remove_all(dir);
  }

  // Processes events until the condition holds; false after ms milliseconds.
  bool RunUntil(const std::function<bool()>& bo, int ms = 5000) {
    for (int t = 0; t < ms; t += 5) {
      if (bo()) return true;
      QTest::qWait(5);
    }
    return bo();
  }
  void Run(int ms) { QTest::qWait(ms); }

  // Connected and idle: the jog buttons are enabled.
  void OpenConnected(bool boRealDialogs = false) {
    Open(boRealDialogs);
    ASSERT_TRUE(RunUntil([&] { return form->MyMachine->boIsConnect && form->ButtonR.Enabled(); }, 8000));
  }

  void LoadJob(const char* sName) {
    dialogs.ChooseOpen((dir / sName).string());
    form->ButtonladeProgramm.Click();
    QApplication::processEvents();
  }

  template <class W = QWidget>
  W* Widget(const TControl& c) {
    auto* w = qobject_cast<W*>(window->WidgetOf(c));
    EXPECT_NE(w, nullptr) << c.Name;
    return w;
  }

  // The settings file with its language line set to English (call before Open).
  void SchreibeEnglischeEinstellungen() {
    std::string s = sDemoKonfiguration();
    size_t i = 0;
    for (int iZeile = 1; iZeile < 109; ++iZeile) i = s.find("\r\n", i) + 2;
    s.replace(i, s.find("\r\n", i) - i, "1");
    std::ofstream(dir / "config.cfg", std::ios::binary) << s;
  }
};

// The earlier edition keeps its files in the current directory: a bench for
// every edition works in its own directory and restores the edition after.
class EditionenBench : public WindowBench {
 protected:
  std::filesystem::path vorher = std::filesystem::current_path();
  void SetUp() override {
    WindowBench::SetUp();
    std::filesystem::current_path(dir);
  }
  void TearDown() override {
    std::filesystem::current_path(vorher);
    WindowBench::TearDown();
    SetEdition(TEdition::VierAchsen);
  }
};
