// A settings tab as the main window holds it: services with scripted dialogs,
// the machine object on the in-process box, the two preview frames, a settings
// file in a directory of its own.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "boxsim/box.h"
#include "boxsim/inproc_link.h"
#include "job/preview.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "platform/scripted_dialogs.h"
#include "settings/settings_tab.h"
#include "support/services_setup.h"

// Constructed before the tab, which takes the services.
class TTestTab : public TVirtuelleDienste, public TSettingsTab, public IMachineHost {
  // Declared first: they outlive the machine object that uses them.
  std::string sDatei_;
  TBoxSim box_;
  InProcLink link_;

 public:
  explicit TTestTab(std::string sDatei)
      : TSettingsTab(services), sDatei_(std::move(sDatei)), box_(clock), link_(box_) {
    Panel5.SetBounds(0, 0, 670, 690);
    Panel6.SetBounds(0, 0, 670, 690);
    MyMachine = std::make_unique<TMachine>(services, link_, *this, sDatei_ + ".position");
  }

  std::unique_ptr<TMachine> MyMachine;
  TPanel Panel5, Panel8, Panel6, Panel7;
  double reScale3 = 1.0;
  int iEnableDisable = 0;
  int iProportioniert = 0;

  TMachine* pMaschine() override { return MyMachine.get(); }
  std::string& sMotorConfigFileName() override { return sDatei_; }
  void EnableDisableOutput(TObject*) override { ++iEnableDisable; }
  void EnableDisableOutput() override { ++iEnableDisable; }
  // As the main window lays out its previews.
  void VorschauNeuProportionieren() override {
    ++iProportioniert;
    double x = 0, y = 0;
    TVorschauMass mass;
    if (boFeldZahl(Edit13.Text(), x) && boFeldZahl(Edit33.Text(), y) &&
        boVorschauMass(Panel5.Width(), Panel5.Height(), x, y, mass)) {
      ZentriereIn(Panel5, Panel8, mass);
      ZentriereIn(Panel6, Panel7, mass);
    }
    const double reXWeg = MyMachine ? MyMachine->areMotorParameter[0][cEditAchse] : 0;
    if (reXWeg > 0) reScale3 = Panel8.Width() / reXWeg;
  }
  bool boDauerstrom() override { return boDauerstromAn(); }
  int iNullpunktEcke() override { return iNullpunktEckeAmTab(); }

  // What a pin's list holds, and whether it holds a text.
  static bool boHat(const TComboBox& c, const std::string& s) { return c.IndexOf(s) >= 0; }

};

// A test directory of its own, removed afterwards; the messages back to German.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    sVerzeichnis = (std::filesystem::temp_directory_path() /
                    ("vellomat_set_" + std::to_string(::getpid()) + "_" + std::string(info->test_suite_name()) + "_" + info->name()))
                       .string();
    for (char& c : sVerzeichnis)
      if (c == '<' || c == '>' || c == ' ') c = '_';
    std::filesystem::remove_all(sVerzeichnis);
    std::filesystem::create_directories(sVerzeichnis);
    sDatei = sVerzeichnis + "/config.cfg";
  }
  void TearDown() override {
    SetzeMeldungen(cDeutsch);
    std::filesystem::remove_all(sVerzeichnis);
  }

  // A tab that has run its first load, as after the window's creation.
  std::unique_ptr<TTestTab> NeuerTab() {
    auto t = std::make_unique<TTestTab>(sDatei);
    t->LeseFileAufSchirm();
    return t;
  }

  void SchreibeDatei(const std::vector<std::string>& a, const std::string& sEnde = "\r\n") {
    std::ofstream f(sDatei, std::ios::binary);
    for (const std::string& s : a) f << s << sEnde;
  }
  std::string sLiesRoh(const std::string& sName) {
    std::ifstream f(sName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }

  std::string sVerzeichnis;
  std::string sDatei;
};
