// TSettingsTab: the settings tab of the main window. It owns every control of
// the tab (and the five job displays of the program tab's group "Aktuelle
// Parameter"), the parameter grid, the pin assignment, the settings file and
// the language switch. The main window TForm1 derives from it, so the controls
// are reached as Form1.Edit1, Form1.ComboBox18, ...
//
// What the tab needs from the rest of the window, TForm1 supplies by
// overriding the hooks at the end of the class: the machine object, the name
// of the settings file, EnableDisableOutput, the re-proportioning of the two
// previews, and the lookup of the other tabs' controls by name (for the
// English captions).
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "machine/machine.h"
#include "machine/messages.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/services.h"
#include "settings/tables.h"

class TZeilenLeser;

class TSettingsTab {
 public:
  explicit TSettingsTab(TServices& services);
  virtual ~TSettingsTab() = default;
  TSettingsTab(const TSettingsTab&) = delete;
  TSettingsTab& operator=(const TSettingsTab&) = delete;

  // ---- fields
  tLanguage iSprache = cDeutsch;
  bool boTestGerade = false;  // re-entry guard of the keystroke filter
  std::array<std::array<TEdit*, cEditGrenzen>, cMotorZahl> aEditAchsenParameter{};
  std::array<TComboBox*, cMotorZahl> aBoolComboAchsenParameter{};
  std::array<TComboBox*, cAusgangscombo> aComboAusgangsPin{};
  std::array<int, cAusgangscombo> aiAusgangsSelect{};
  std::array<TCheckBox*, cAusgangscombo> aCheckAusgang{};
  std::array<TComboBox*, cEingangscombo> aComboEingangsPin{};
  std::array<int, cEingangscombo> aiEingangsSelect{};
  std::array<TCheckBox*, cEingangscombo> aCheckEingang{};
  std::array<TCheckBox*, cInZahl> aPegelEingang{};
  // The settings dialogs: their filter and title follow the language.
  TFileDialogRequest SaveDialogSetting;
  TFileDialogRequest OpenDialogSetting;

  // ---- group "LPT Belegung": one row per pin 1 .. 17
  TGroupBox GroupBoxLpt;
  std::array<TLabel, 17> aLabelPin;  // "PIN 1" .. "PIN 17", named LabelPin1 ..
  TComboBox ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox5, ComboBox6, ComboBox7, ComboBox8, ComboBox9;
  TComboBox ComboBox10, ComboBox11, ComboBox12, ComboBox13, ComboBox14, ComboBox15, ComboBox16, ComboBox17;
  TCheckBox CheckBox11, CheckBox32, CheckBox33, CheckBox34, CheckBox35, CheckBox14, CheckBox15, CheckBox12;
  TCheckBox CheckBox16, CheckBox17, CheckBox18, CheckBox19, CheckBox20, CheckBox21, CheckBox22, CheckBox23;
  TCheckBox CheckBox24;
  TLabel Label43;

  // ---- group " Maschineneinstellungen": rows 0 .. 12, one column per axis
  TGroupBox GroupBoxMaschine;
  TGroupBox GroupBoxAchseX, GroupBoxAchseY, GroupBoxAchseZ, GroupBoxAchseA;
  TLabel Label51, Label63, Label53, Label60, Label55, Label54, Label61, Label56, Label57, Label58, Label59, Label6,
      Label71, Label62;
  TEdit Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10, Edit11, Edit12, Edit13;
  TEdit Edit14, Edit15, Edit16, Edit17, Edit18, Edit19, Edit20, Edit21, Edit22, Edit23, Edit32, Edit25, Edit33;
  TEdit Edit34, Edit36, Edit37, Edit38, Edit39, Edit40, Edit41, Edit42, Edit43, Edit44, Edit46, Edit47, Edit48;
  TEdit Edit49, Edit50, Edit51, Edit52, Edit53, Edit54, Edit55, Edit56, Edit57, Edit58, Edit60, Edit61, Edit62;
  TComboBox ComboBox18, ComboBox19, ComboBox20, ComboBox21;  // reference sides X, Y, Z, A

  // ---- group "Arbeitsgang"
  TGroupBox GroupBoxWeitere;
  TLabel Label72, Label73, Label48, Label49, Label50;
  TEdit EditFlugHoehe, EditFraesTiefe, EditRepeat, EditFraesTempo, EditBohrTempo;

  // ---- group "Werkzeuglängensensor" (EditSensorZ and EditSensorA are never shown)
  TGroupBox GroupBoxLaengensensor;
  TLabel Label23, Label11, Label25, Label44;
  TEdit EditSensorX, EditSensorY, EditSensorSuchTempo, EditSensorFreiTempo, EditSensorZ, EditSensorA;
  TLabel LabelPositionX, LabelPositionY, Label65, Label66;  // the present X and Y position
  TButton ButtonWerkzeug1, ButtonStop2, Button3;

  // ---- group "Singale testen" (the console wires the jog and relay buttons)
  TGroupBox GroupBox9;
  TButton ButtonR2, ButtonL2, ButtonH2, ButtonV2, ButtonO2, ButtonU2, ButtonSpindel2, ButtonKuehl2;

  // ---- group "Eingangssignale": the live input levels
  TGroupBox GroupBoxeingaenge;
  TLabel Label22;
  TCheckBox CheckBoxPegel0, CheckBoxPegel1, CheckBoxPegel2, CheckBoxPegel3, CheckBoxPegel4, CheckBoxPegel5,
      CheckBoxPegel6, CheckBoxPegel7, CheckBoxPegel8;

  // ---- group "Weitere Einstallungen"
  TGroupBox GroupBox4;
  TLabel Label70, Label46, Label52;
  TComboBox ComboBoxWoNull, ComboBoxReihenfolgeRef, ComboBoxSprache;
  TCheckBox CheckBoxSpindel, CheckBoxKuehlung, CheckBoxDauerstrom;

  // ---- status, hardware pictures and the file buttons
  TGroupBox GroupBoxUsb;
  TLabel LabelInfoUsb;
  // ---- group "Port": the device to connect to (the console wires it)
  TGroupBox GroupBoxPort;
  TLabel LabelPort, LabelPortHinweis;  // the hint is shown while --port holds the run
  TEdit EditPort;
  TGroupBox GroupBoxHardware;
  TButton ButtonSp, ButtonUnter, ButtonOeffnen;
  TButton Button45, Button46;  // the earlier edition's "Speichern" and "Abbrechen"

  // ---- program tab, group "Aktuelle Parameter": the five job values
  TGroupBox GroupBoxAktuell;
  TLabel LabelFlugHoeheInfo, LabelFraesTiefeInfo, Label20, Label21, LabelBohrTempoInfo;
  TLabel LabelFlugHoehe, LabelFraesTiefe, LabelRepeat, LabelFraesTempo, LabelBohrTempo;

  // ---- machine settings and validation (validation.cpp)
  void Edit2NachkommaChange(TObject* Sender);
  void Edit1Exit(TObject* Sender);
  void ComboBoxReferenzChange(TObject* Sender);
  void ComboBoxReihenfolgeRefChange(TObject* Sender);

  // ---- pin assignment (pins.cpp)
  void ComboAusChange(int i);
  void ComboEinChange(int i);
  void InsertInDrop(int iRein, int iCombo);
  void ClickAusInvertChange(int i);
  void ClickEinInvertChange(int i);
  void CheckBoxDauerstromClick(TObject* Sender);

  // ---- settings file (config_file.cpp); false: a warning was shown
  bool LeseFileAufSchirm();
  bool SaveConfig();
  void ButtonSpClick(TObject* Sender);
  void ButtonUnterClick(TObject* Sender);
  void ButtonOeffnenClick(TObject* Sender);
  void Button45Click(TObject* Sender);
  void Button46Click(TObject* Sender);
  bool boKeineFahrt();  // no move runs: the file buttons may act

  // ---- languages (language.cpp)
  void ComboBoxSpracheChange(TObject* Sender);
  void AendereSprache(tLanguage iAltSprach, tLanguage iNeuSprach);
  void SchalteAufEnglisch();

  // ---- what the machine object asks of the tab (IMachineHost in TForm1)
  bool boDauerstromAn() const { return CheckBoxDauerstrom.Checked(); }
  int iNullpunktEckeAmTab() const { return ComboBoxWoNull.ItemIndex(); }

  // ---- controls by name, for the captions of the whole window
  // Every control of this tab, named; TForm1's Steuerelemente() includes them.
  const std::vector<TControl*>& EinstellungsSteuerelemente() const { return aEigene_; }
  // Controls of other tabs can be registered so that FindControl finds them.
  void RegisterControl(TControl& c) { aRegistriert_.push_back(&c); }

  // ---- hooks that the main window overrides
  // The machine object; nullptr while it does not exist yet.
  virtual TMachine* pMaschine() = 0;
  // MotorConfigFileName: the settings file read and written.
  virtual std::string& sMotorConfigFileName() = 0;
  // Enables and disables the motion controls from the machine's state.
  virtual void EnableDisableOutput(TObject* /*Sender*/) {}
  // The X or Y travel changed: lay out both previews anew (Panel8, Panel7,
  // their bitmaps, the zoom and reScale3) and redraw the editor preview.
  virtual void VorschauNeuProportionieren() {}
  // A control of the window by its name: registered ones and this tab's.
  virtual TControl* FindControl(std::string_view sName);

 protected:
  TServices& TabServices() { return tabServices_; }

 private:
  // settings_tab.cpp: building the tab
  void BenenneSteuerelemente();
  void VerdrahteFelder();
  void SetzeStartTexte();
  void VerbindeEreignisse();
  void SetzeEdition();
  // validation.cpp
  void SetzeFeldWert(TEdit& edit, int iAchse, int iIndex, double reWert);
  void MeldeZuKlein(TEdit& edit, int iIndex);
  // pins.cpp
  void LeereBelegung();
  void SetzeReiheZurueck();
  void FuelleReihe(int iAnzahl);
  void InsertInAusDrop(int iRaus, int iCombo);
  int iAusgangsNummer(const std::string& s) const;
  int iEingangsNummer(const std::string& s) const;
  // config_file.cpp
  void WendeEinstellungenAn();
  std::vector<std::string> KonfigZeilen();
  // config_report.cpp: the lines of a settings file that could not be used,
  // gathered while reading and shown in one message at the end.
  enum class TMangel { keineZahl, ausserhalb, nichtTippbar, fehlt };
  enum class TOrt { Ausgang, Eingang, Feld, Nullpunkt };
  struct TBefund {
    int iZeile;  // from 1, as the file counts
    TOrt iOrt;
    int iA, iB;  // output or input channel; axis and index; -
    std::string sText;
    TMangel iMangel;
  };
  std::vector<TBefund> aBefunde_;
  int iZahlZeile(TZeilenLeser& z, TOrt iOrt, int iA, int iMax, int iStandard);
  void FeldZeile(TZeilenLeser& z, int iAchse, int iIndex);
  std::string sOrtName(const TBefund& b) const;
  std::string sErsatz(const TBefund& b) const;
  void MeldeBefunde(size_t iZeilenZahl);
  // language.cpp
  void SetzeBeschriftungen(int iVon, int iBis, tLanguage iSprach);
  void Warnung(const std::string& s);

  TServices& tabServices_;
  std::vector<TControl*> aEigene_;
  std::vector<TControl*> aRegistriert_;
};

// Reads a field text as a decimal number with the comma as separator, whatever
// the locale: digits with at most one comma ("5", "2,5", ",5", "5,"). False for
// anything else, also for a lone comma.
bool boFeldZahl(const std::string& s, double& re);
// How a text read from the settings file fares against its field's rules:
// a number from the minimum to below the limit that typing could have given.
enum class TFeldPruefung { gut, keineZahl, ausserhalb, nichtTippbar };
TFeldPruefung iPruefeGeladenenText(const std::string& s, int iIndex);
// Whole number in decimal with an optional sign (blanks around allowed).
bool boGanzzahl(const std::string& s, int& i);
