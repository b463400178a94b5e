// TForm1: the main window's behaviour on the control model. It owns the
// machine object and the interpreter, the controls of the program tab, the
// editor tab and the version tab (the settings tab's come from TSettingsTab),
// and runs the timer-driven main loop, job control, manual jog, the setup
// operations, the previews and the editor tab.
//
// The programs pass the real services, the serial link and the start
// directory; tests pass a virtual clock, scripted dialogs and the in-process box.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/job_time.h"
#include "job/jobhost.h"
#include "job/preview.h"
#include "job/program.h"
#include "job/toolpath.h"
#include "machine/host.h"
#include "machine/machine.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/serial.h"
#include "platform/services.h"
#include "settings/settings_tab.h"

// Jog bits of a jog button's Tag.
constexpr int cMaskeRechts = 1;
constexpr int cMaskeLinks = 2;
constexpr int cMaskeHinter = 4;
constexpr int cMaskeVor = 8;
constexpr int cMaskeHoch = 16;
constexpr int cMaskeRunter = 32;
constexpr int cMaskeSchnell = 64;
constexpr int cMaskeGedrueckt = 128;

// Modifier values of KeyUndCtrl.
constexpr int MyShift = 256;
constexpr int MyCtrl = 512;
constexpr int MyAlt = 1024;

// Which warning the main loop shows before the next resume.
// MessgNotAus: the emergency input stopped something other than a job; it is
// told once the machine is at rest, and nothing resumes on OK.
enum TMachMessg : uint8_t { MessgKeine = 0, MessgDraht = 1, MessgPause = 2, MessgNotAus = 3 };

// A Pause, Stop or emergency that came while the chain's NextMove had a modal
// box open (the tool-change prompt); carried out when it returns.
enum TAnfrage : uint8_t { cAnfrageKeine = 0, cAnfragePause, cAnfrageStop, cAnfrageNotAus };

constexpr uint32_t ciTimerIntervall = 55;   // ms, the main timer outside an emulation
constexpr int ciBildStart = 100;            // bitmap size of the previews before the layout
constexpr int ciBildSpindelAus = 25, ciBildSpindelAn = 22;
constexpr int ciBildKuehlAus = 23, ciBildKuehlAn = 24;
constexpr double creRelaisAnlaufSek = 2;    // s: spindle spin-up after a pause, before the tool goes down

// The splash window: picture, two lines, the notice and the version facts; its
// own 5000 ms timer hides it.
struct TJobText;

struct TSplash {
  TForm Fenster;
  TLabel Label1, Label2, LabelHinweis;
  std::vector<std::pair<std::string, std::string>> aFakten;
  TTimer Timer1;
  bool boOffen = false;
};

class TForm1 : public TForm, public TSettingsTab, public IMachineHost, public IJobHost {
 public:
  TForm1(TServices& services, ISerialLink& link, std::string sStartVerzeichnis);
  ~TForm1() override;

  // ---- globals of the window's unit, held here so that tests may create several
  std::string MotorConfigFileName;
  std::string PositionFileName;
  std::string Filename;  // the current job file, empty until one is opened
  std::unique_ptr<TMachine> MyMachine;
  std::unique_ptr<TJobMaschine> MyJobMaschine;
  std::unique_ptr<TFraesprogramm> MyProgramm;

  // ---- fields
  double reScale = 1.0;
  double reScale3 = 1.0;
  uint32_t lwTimerSoll = 0;
  TMachMessg iMachMessgDraht = MessgKeine;
  bool boMachMessgDraht = false;  // the earlier edition's one-flag form
  bool boWasStartPause = false;
  uint16_t wTag = 0;
  TButton* pButtonOfShort = nullptr;
  TTextEncoding iDateiEncoding = TTextEncoding::Utf8;  // the open dialog's last choice
  int iOeffnenFilter = 1;  // its last filter (1-based): a G-code operator keeps seeing G-code files
  // The job's planned path and what has been cut, for the toolpath view.
  TWerkzeugbahn Werkzeugbahn;

  // ---- controls: the tabs
  TPageControl PageControl1;
  TTabSheet TabSheet1, TabSheet2, Editor, TabSheet3, TabSheet5, TabSheet4;
  TTabSheet TabSheetBahn;  // the toolpath view (drawn by the window backend)
  TImage ImageAnschluss1, ImageAnschluss2;  // the two picture tabs
  TRichEdit RichEdit1, RichEdit2;           // change log, German and English
  TTimer Timer1;
  TSplash Splash;

  // ---- program tab: group "Manuell fahren"
  TGroupBox GroupBox5;
  TButton ButtonR, ButtonL, ButtonH, ButtonV, ButtonHR, ButtonHL, ButtonVR, ButtonVL, ButtonO, ButtonU;
  TButton ButtonRS, ButtonLS, ButtonHS, ButtonVS, ButtonHRS, ButtonHLS, ButtonVRS, ButtonVLS, ButtonOS, ButtonUS;
  TButton ButtonSpindel, ButtonKuehl;
  TButton ButtonReferenz, ButtonWerkzeug, ButtonSetzNull, ButtonGotoNull, ButtonSetzPark, ButtonGotoPark;
  TButton ButtonGotoX0, ButtonGotoY0, ButtonGotoZ0;
  TButton ButtonStart, ButtonPause, ButtonStop;
  // Beside the standard controls: the step jog's choice, "start here" and the
  // job's line and times (none of them in the earlier edition).
  TLabel LabelSchritt;
  TComboBox ComboBoxSchritt;
  TButton ButtonStartHier;
  TLabel LabelJobZeile, LabelJobZeit;
  TLabel LabelJobDrehzahl;  // the spindle speed a G-code job asks for
  // ---- program tab: preview, zoom, job file, positions
  TPanel Panel6, Panel7;
  TImage ImageVorschauS1;
  TRadioGroup RadioGroup2;
  TButton Buttonrepaint;
  TGroupBox GroupBox14;
  TMemo Memo1;
  TLabel Label45, Label16;
  TButton ButtonladeProgramm, ButtonSaveProgramm, ButtonEmul;
  TEdit Edit35;
  TGroupBox GroupBox3;
  TLabel Label2, Label3, Label4, Label5, Label1;
  TProgressBar ProgressBar1;
  TGroupBox GroupBoxUsb2;
  TLabel LabelInfoUsb2;

  // ---- editor tab
  TPanel Panel5, Panel8;
  TImage ImageVorschauS3;
  TGroupBox GroupBox12, GroupBox10, GroupBox13, GroupBoxBefehl;
  TMemo Memo2;
  TLabel Label64, Label24;
  TButton Button13, Button8, Button5, Button7, ButtonRepaint3, ButtonEmul3;
  TEdit Edit24;
  TButton Button12, Button11, Button10, Button9;
  TProgressBar ProgressBar2;

  // ---- every control of the window, the settings tab's included, for the
  // window backend and the caption table.
  std::vector<TControl*> Steuerelemente();

  // ---- start and main loop (form_create.cpp, main_loop.cpp)
  void FormCreate();
  void FormDestroy();
  void SetTimer() override;
  void Timer1Timer(TObject* Sender);
  void DislogFeldAufConnect();
  void DislogFeldAufNoConnect();
  void PageControl1Change(TObject* Sender);
  void SchreibeUsbStatus();
  // The window is closed: every motion stopped, then FormDestroy, once (also
  // done by the destructor).
  void Close();
  // closing.cpp. CanClose false: the operator cancelled the closing.
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  // Stops every motion and waits (bounded) for the box's stop report.
  void FormClose(TObject* Sender);

  // ---- job control (job_control.cpp, outputs.cpp)
  void NxtStepFraes();
  void EndeFraes();
  void ProcEndeFahrt();
  void ProcEndeFahrtSpindelAus();
  void ButtonStartClick(TObject* Sender);
  void StarteJob(TObject* Sender, int32_t loAbZeile);
  void ButtonPauseClick(TObject* Sender);
  void ButtonStopClick(TObject* Sender);
  void ButtonEmulClick(TObject* Sender);
  // Runs the job from the memo line of the caret, after asking (start_here.cpp).
  void ButtonStartHierClick(TObject* Sender);
  void ButtonSpindelClick(TObject* Sender);
  void ButtonKuehlClick(TObject* Sender);
  void ButtonSpindelToggle() override;
  void ButtonKuehlToggle() override;
  void EnableDisableOutput(TObject* Sender) override;
  void EnableDisableOutput() override { EnableDisableOutput(nullptr); }

  // ---- manual jog (jog.cpp, keys.cpp)
  void Button2StateMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void Button2StateMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void Button2StateKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void Button2StateKeyUp(TObject* Sender, Word& Key, TShiftState Shift);
  void Button2StateMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void Button2StateExit(TObject* Sender);
  // Every jog ends as on its button's release (window deactivated, closed, a signal).
  void JogsLoslassen();
  // The mouse jogs end; a keyboard jog goes on (the pointer left the window).
  void MausJogsLoslassen();
  bool boJogGehalten();
  // A jog move runs, held or not (a step runs on after its release).
  bool boJogFaehrt();
  static bool boJogTempo(uint8_t byTempo);  // the speeds only jogs and jog steps run at
  void JogAnhalten();  // Stop during a jog
  void ActionFuerPress(TObject* Sender);
  void ActionFuerUnPress(TObject* Sender);
  bool boFahrtmanuell();
  void Fahrtmanuell();
  // The step of the step choice in mm; 0 for a continuous jog.
  double reJogSchritt() const;
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void FormKeyUp(TObject* Sender, Word& Key, TShiftState Shift);
  void ButtonLClick(TObject* Sender);

  // ---- setup operations (setup_ops.cpp)
  void ButtonReferenzClick(TObject* Sender);
  void ButtonWerkzeugClick(TObject* Sender);
  void ButtonSetzNullClick(TObject* Sender);
  void ButtonGotoNULLClick(TObject* Sender);
  void ButtonSetzParkClick(TObject* Sender);
  void ButtonGotoParkClick(TObject* Sender);
  void ButtonGotoX0Click(TObject* Sender);
  void ButtonGotoY0Click(TObject* Sender);
  void ButtonGotoZ0Click(TObject* Sender);
  void Button3Click(TObject* Sender);
  void SetzelaengenSensorGeeicht(TSetzeSensor iIstGeeicht) override;

  // ---- previews (previews.cpp)
  void Zeichne();
  void LoescheZeichnungS1();
  void LoescheZeichnungS3();
  void ButtonrepaintClick(TObject* Sender);
  void ButtonRepaint3Click(TObject* Sender);
  // The full preview of the job memo on the images, the interpreter reset for a real run after.
  void ZeichneGanzeVorschau(std::initializer_list<TVorschauBild> aBilder, bool boAntworten);
  void ZeichneBeideVorschauen();
  bool boZeichneAusPlan(TImage& image, double reMassstab, int iHoehe);
  void RadioGroup2Click(TObject* Sender);
  void VorschauNeuProportionieren() override;

  // ---- editor tab (editor_tab.cpp)
  void ButtonladeProgrammClick(TObject* Sender);
  bool BieteImportAn(TJobText& text);  // conversion of files from other programs; false: refused
  // The progress bars during a load (0 to 100).
  void ZeigeLadefortschritt(int iProzent);
  void Button8Click(TObject* Sender);
  void Button5Click(TObject* Sender);
  void Button7Click(TObject* Sender);
  void Button12Click(TObject* Sender);
  void Button11Click(TObject* Sender);
  void Button10Click(TObject* Sender);
  void Button9Click(TObject* Sender);
  void ButtonEmul3Click(TObject* Sender);
  // Saves the editor text under the current name, or asks for one; false: not saved.
  bool boSpeichereEditorText();

  // ---- TSettingsTab hooks
  TMachine* pMaschine() override { return MyMachine.get(); }
  std::string& sMotorConfigFileName() override { return MotorConfigFileName; }

  // ---- IMachineHost
  bool boDauerstrom() override;
  int iNullpunktEcke() override;
  void SetProgress(uint8_t byProzent) override;
  void SetEmulButtonCaption() override;
  void FahrtVerloren() override;
  void FahrtUnbekannt() override;
  void NotAus() override;
  void FahrtAbgelehnt(TAblehnung iGrund) override;

  // ---- IJobHost: Memo1 and the settings controls as the interpreter reads them
  int32_t LineCount() override;
  std::string_view Line(int32_t n) override;
  std::string_view Text() override;
  bool boTextStand(uint32_t& iStand) override;
  int32_t LineStart(int32_t n) override;
  void Select(int32_t iStart, int32_t iLength) override;
  bool boCheckBoxSpindel() override;
  bool boCheckBoxKuehlung() override;
  int iReferenzReihe() override;
  int iReferenzReiheZahl() override;
  bool boZReferenzOben() override;

 private:
  TServices& services_;
  ISerialLink& link_;
  std::string sStartVerzeichnis_;
  bool boZerstoert_ = false;

  // form_create.cpp
  void LegeSteuerelementeAn();
  void Benenne(TControl& c, const char* sName);
  void SetzeStartTexte();
  void VerbindeEreignisse();
  void ZeigeSplash();
  // main_loop.cpp
  bool boStartTaste();
  bool boVerzoegerteWarnung();
  bool boZeigeAblehnung();
  bool boPauseEingaenge();
  void KontaktSchleife(uint32_t lwTickStart);
  // job_control.cpp
  uint32_t lwEmulIntervall(const TEdit& edit) const;
  // job_time_view.cpp: the job's line and times. The clock counts job time
  // only while a step of the job is under way: not at a tool change prompt,
  // not during the tool change, not while paused.
  void JobZeitStart(bool boNeu);
  void JobZeitNachSchritt(const TPunkt& areZiel, TBewegart iArt);
  void JobZeitVorSchritt();
  void JobZeitHalt();
  void JobZeitEnde();
  void JobZeitGestoppt();
  void ZeigeJobZeit();
  void JobVorhersageNeu(const TErsterSchritt* pErster);
  bool boJobZeit_ = false;            // a job runs with its times shown
  bool boJobGestoppt_ = false;        // Stop (or a refused move) ends it before its end
  bool boImWechsel_ = false;          // the chain is on a tool line
  double reVorhersage_ = 0;           // s of box time left at the last prediction
  double reGezaehltBeiVorhersage_ = 0;
  int iWerkzeugwechsel_ = 0;          // tool changes still to come at the last prediction
  int iFragenBeiVorhersage_ = 0;      // the interpreter's tool prompts then
  double reGezaehlt_ = 0;             // s of job time up to luZaehltAb_
  uint64_t luZaehltAb_ = 0;           // us; 0 while the clock does not count
 public:
  // Job time counted so far and left by the last prediction, s.
  double reJobGezaehlt() const;
  double reJobRest() const;
  double reJobVorhersage() const { return reVorhersage_; }
  int iJobWerkzeugwechsel() const { return iWerkzeugwechsel_; }

 private:
 public:
  // While the position is not known, a job or a go-to runs only when the
  // operator says so; true: go ahead.
  bool boFahrtErlaubt();
  // Nothing starts while the emergency circuit is open (the operator is told);
  // true: it is closed or not wired.
  bool boNotAusFrei();
  // A job or operation chain is under way (between its steps too, e.g. while
  // the tool-change prompt is open); Start is ignored meanwhile.
  bool boKetteLaeuft() const { return boKetteLaeuft_; }
 private:
  bool boKetteLaeuft_ = false;
  bool boInNextMove_ = false;   // NxtStepFraes waits for NextMove (which may show a box)
  TAnfrage iAnfrage_ = cAnfrageKeine;
  bool boFortsetzen_ = false;   // Start resumed a paused job: its spindle gets time to spin up
  bool boPauseHebt_ = false;    // the lift after a pause runs
  bool boNotAusStopOffen_ = false;  // the emergency's stop found no room in the queues: sent again
  std::string sAblehnung_;  // a refused move, told at the next timer event outside any box
  void Anfrage(TAnfrage i) { if (i > iAnfrage_) iAnfrage_ = i; }
  bool boAnfrageAusgefuehrt();
  void PauseEnde();
  void ReferenzEnde();
  void SensorFehlt();
  void RelaisAus();
  bool boRelaisAnlauf(TBewegart iArt, bool boWarAn);
  // port_setting.cpp: the port field of the settings tab
  void ZeigePortEinstellung();
  void UebernimmPort();
  std::string sPortGespeichert_;  // as port.cfg holds it
  // gcode_job.cpp: a G-code job in the window
  bool boMemo1Gcode();
  bool boGcodeLesbar();
  void MeldeGcode();
  void Memo1Geaendert(TObject* Sender);
  void ZeigeGcodeJobArt();
  void ZeigeGcodeDrehzahl();
  bool boGcodeAnzeige_ = false;
  std::string sAltTiefe_, sAltRepeat_;
  // editor_tab.cpp
  void EditorKnoepfeFreigeben(bool boFrei);
  bool boSpeichereUnter();
  bool boEditorFrei();
  // jog.cpp
  std::vector<TButton*> JogButtons();
  bool boSchrittFahrt(double reSchritt);
  void SchrittEnde();
  void FuelleSchrittListe();
  // The step jog: the part of a step each axis could not yet move in whole
  // motor steps (in steps), valid while the motors stand where the last step
  // left them; and whether the held jog is a step.
  std::array<double, 3> areSchrittRest_{};
  std::array<int32_t, cMotorZahl> aloSchrittPos_{};
  bool boSchrittJog_ = false;
  // the buttons and controls of the table of EnableDisableOutput
  void Setze(TControl& c, bool boEnabled, TObject* Sender);

  std::vector<TControl*> aEigene_;
};
