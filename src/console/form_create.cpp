// Creation and destruction of the main window: the controls of the program,
// editor and version tabs with their names, texts, tags and events, then
// FormCreate in its documented order.
#include "console/form.h"
#include "platform/edition_options.h"
#include "job/preview.h"
#include "machine/messages.h"
#include "platform/edition.h"

namespace {
// Both the button size and the grid pitch, so neighbouring jog buttons touch without a gap. The
// last column starts at 8 + 5 * 49 = 253 and ends at 302, the last row starts at 16 + 4 * 49 = 212
// and ends at 261; a larger value needs that much more room in the group.
constexpr int ciJogGroesse = 49;
// Panel6 on the program tab and Panel5 on the editor tab share this size; change it here so that
// the two preview frames stay alike.
constexpr int ciVorschauRahmenB = 670, ciVorschauRahmenH = 690;
// Goes into both memos as ordinary text. The interpreter reads its lines from Memo1, so until a
// file is loaded this sentence counts there as line content and not as an empty job.
const char* const csKeineDatei = "Keine Datei geladen";

// Ties a jog button to its tag. The member pointer is resolved with this->* when the tags are set,
// so the table can be constant and needs no window to exist.
struct TJogTag {
  TButton TForm1::*pButton;
  // A sum of bits: 1, 2, 4 and 8 for ButtonR, ButtonL, ButtonH and ButtonV, 16 for ButtonO, 32 for
  // ButtonU, and 64 added for the buttons ending in S. A diagonal is the sum of its two
  // directions: ButtonHR is 4 + 1 = 5, and ButtonHLS is 64 + 4 + 2 = 70.
  int iTag;
};
// The buttons ending in 2 repeat the tags of the first set on purpose: ButtonH2 carries 4 just as
// ButtonH does, so the tag alone does not tell which of the two was pressed. A new jog button
// needs a row here as well as a place in the grid.
const TJogTag aJogTags[] = {
    {&TForm1::ButtonR, 1},    {&TForm1::ButtonL, 2},    {&TForm1::ButtonH, 4},    {&TForm1::ButtonV, 8},
    {&TForm1::ButtonHR, 5},   {&TForm1::ButtonHL, 6},   {&TForm1::ButtonVR, 9},   {&TForm1::ButtonVL, 10},
    {&TForm1::ButtonO, 16},   {&TForm1::ButtonU, 32},   {&TForm1::ButtonRS, 65},  {&TForm1::ButtonLS, 66},
    {&TForm1::ButtonHS, 68},  {&TForm1::ButtonVS, 72},  {&TForm1::ButtonHRS, 69}, {&TForm1::ButtonHLS, 70},
    {&TForm1::ButtonVRS, 73}, {&TForm1::ButtonVLS, 74}, {&TForm1::ButtonOS, 80},  {&TForm1::ButtonUS, 96},
    {&TForm1::ButtonH2, 4},   {&TForm1::ButtonL2, 2},   {&TForm1::ButtonR2, 1},   {&TForm1::ButtonV2, 8},
    {&TForm1::ButtonO2, 16},  {&TForm1::ButtonU2, 32},
};

// The grid of group "Manuell fahren", rows top to bottom, columns 1 to 6.
TButton TForm1::*const aJogRaster[5][6] = {
    {&TForm1::ButtonHL, nullptr, &TForm1::ButtonH, nullptr, &TForm1::ButtonHR, &TForm1::ButtonO},
    {nullptr, &TForm1::ButtonHLS, &TForm1::ButtonHS, &TForm1::ButtonHRS, nullptr, &TForm1::ButtonOS},
    {&TForm1::ButtonL, &TForm1::ButtonLS, &TForm1::ButtonSpindel, &TForm1::ButtonRS, &TForm1::ButtonR,
     &TForm1::ButtonKuehl},
    {nullptr, &TForm1::ButtonVLS, &TForm1::ButtonVS, &TForm1::ButtonVRS, nullptr, &TForm1::ButtonUS},
    {&TForm1::ButtonVL, nullptr, &TForm1::ButtonV, nullptr, &TForm1::ButtonVR, &TForm1::ButtonU},
};

// Holds pointers only and copies no text, so the strings have to outlive it.
struct TVersionsFakten {
  const char* sVersion;
  const char* sBuild;
  const char* sAchsen;
};
// The order of asSplash is fixed here: version, build, number of axes. Swapping entries in the
// edition's options would put them beside the wrong label on the splash window.
TVersionsFakten SplashFakten() {
  const auto& a = EditionOptionen().asSplash;
  return {a[0], a[1], a[2]};
}
}  // namespace

// The # operator turns the member's identifier into its name string, so the two cannot drift
// apart. Renaming a member therefore also changes the key under which the caption table finds it.
// The order of these calls is the order of the window's own controls in Steuerelemente().
#define VM_NAME(c) Benenne(c, #c)

// The order of the four steps matters. Texts are set before the events are connected, so no
// handler runs on a half-built window, and FormCreate comes last because the machine and the
// interpreter it builds reach back into finished controls.
TForm1::TForm1(TServices& services, ISerialLink& link, std::string sStartVerzeichnis)
    : TSettingsTab(services), services_(services), link_(link), sStartVerzeichnis_(std::move(sStartVerzeichnis)) {
  LegeSteuerelementeAn();
  SetzeStartTexte();
  VerbindeEreignisse();
  FormCreate();
}

// Close may already have been called by then; its flag makes this second call do nothing.
TForm1::~TForm1() { Close(); }

// Ends the timer, closes the machine side and saves the position, in that order. It can be called
// more than once.
void TForm1::Close() {
  if (boZerstoert_) return;
  // Set before the work starts, so that a Close reached again from within FormClose returns at
  // once.
  boZerstoert_ = true;
  // Comes first, so that no further timer event starts work on a machine that is being closed.
  Timer1.SetEnabled(false);
  if (MyMachine) FormClose(this);
  FormDestroy();
}

// Builds machine, job machine and interpreter, each on top of the one before, then reads the
// settings and only at the end lets the timer run.
void TForm1::FormCreate() {
  // Avoids a doubled slash and, for an empty start directory, a leading one that would point to
  // the root. "/data" and "/data/" both give "/data/config.cfg", while an empty directory gives
  // plain "config.cfg".
  const std::string sTrenner = sStartVerzeichnis_.empty() || sStartVerzeichnis_.back() == '/' ? "" : "/";
  if (!EditionOptionen().boVollePfade) {
    MotorConfigFileName = "config.cfg";  // resolved against the current directory at each access
    PositionFileName = "position.cfg";
  } else {
    // Put together once, so with an absolute start directory a later change of the current
    // directory does not move the two files.
    MotorConfigFileName = sStartVerzeichnis_ + sTrenner + "config.cfg";
    PositionFileName = sStartVerzeichnis_ + sTrenner + "position.cfg";
  }
  // No emergency message is pending at the start. NotAus sets both values when the input opens
  // under a running job, and only the message kind otherwise.
  iMachMessgDraht = MessgKeine;
  boMachMessgDraht = false;
  boWasStartPause = false;
  ImageVorschauS1.NewBitmap(ciBildStart, ciBildStart);
  ImageVorschauS3.NewBitmap(ciBildStart, ciBildStart);
  reScale = 1.0;
  boTestGerade = false;
  // Needs PositionFileName, so the paths above have to be settled first. The next two objects take
  // references to what is built before them, so the three lines cannot be reordered.
  MyMachine = std::make_unique<TMachine>(services_, link_, *this, PositionFileName);
  MyJobMaschine = std::make_unique<TJobMaschine>(*MyMachine);
  MyProgramm = std::make_unique<TFraesprogramm>(*this, *MyJobMaschine, services_);
  // Closes the circle: the interpreter is built after the machine, so the machine gets it as a
  // plain pointer afterwards. The window keeps ownership; replacing MyProgramm would require
  // setting this pointer again.
  MyMachine->SetEmulationProgramm(MyProgramm.get());
  // The control arrays of the settings tab are wired when the tab is built.
  ZeigeSplash();
  LeseFileAufSchirm();
  FuelleSchrittListe();  // in the language just read
  // Left unknown by the last run (its marker): told once, in that language too.
  if (MyMachine->boPositionUnbekannt)
    services_.dialogs->MessageDlg(Message37, TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK);
  ZeigePortEinstellung();
  SchreibeUsbStatus();
  DislogFeldAufNoConnect();  // no box is connected yet
  SetTimer();
  // Taken only now, after the settings were read and a warning may have waited for the operator,
  // so that this time does not count against the timer.
  lwTimerSoll = services_.clock->GetTickCount();
  // From here on Timer1Timer can run, so machine, interpreter and settings have to be ready before
  // this line.
  Timer1.SetEnabled(true);
  EnableDisableOutput(nullptr);
  Zeichne();  // the position read from the position file, also without a box
}

// Close calls this without looking at the machine, hence the check here. It follows FormClose, so
// the position is saved as that leaves it.
void TForm1::FormDestroy() {
  if (MyMachine) MyMachine->SavePos();
}

// Shows the splash window without waiting for it: start-up goes on while it is open and its own
// timer closes it. The texts are fixed German ones, as the language is read from the settings only
// afterwards.
void TForm1::ZeigeSplash() {
  TVersionsFakten f = SplashFakten();
  Splash.Fenster.Name = "FormSplash";
  Splash.Fenster.SetCaption("Vellomat USB");
  Splash.Fenster.SetBounds(0, 0, 678, 369);
  Splash.Label1.SetCaption("CNC Software zum  steuern");
  Splash.Label2.SetCaption("von Maschinen mit Schrittmotoren");
  Splash.LabelHinweis.SetCaption("Vellomat, Steuerung für Schrittmotormaschinen an der USB-Box");
  for (TControl* c : {&Splash.Label1, &Splash.Label2, &Splash.LabelHinweis}) c->SetParent(&Splash.Fenster);
  // Version, build and axes come from the edition; tool changer, languages and DLL version are
  // fixed texts that have to be kept up to date here.
  Splash.aFakten = {{"Softwareversion:", f.sVersion}, {"Build:", f.sBuild},       {"Achsenanzahl:", f.sAchsen},
                    {"Werkzeugwechsler:", "Manuell"},  {"Sprachen:", "Deutsch, Englisch"}, {"DLL Version:", "v2.3231"}};
  // In milliseconds, so the window stays for five seconds.
  Splash.Timer1.SetInterval(5000);
  // A timer repeats until it is disabled, so the handler switches its own timer off and thereby
  // runs once per showing.
  Splash.Timer1.OnTimer = [this](TObject*) {
    Splash.Fenster.Hide();
    Splash.Timer1.SetEnabled(false);
    Splash.boOffen = false;
  };
  Splash.Timer1.SetEnabled(true);
  Splash.Fenster.Show();
  Splash.boOffen = true;
}

// Names the controls, hangs them into the tree of tabs and groups, then places the jog grid and
// applies what the edition leaves out. It runs before any event is connected.
void TForm1::LegeSteuerelementeAn() {
  // Names, as the window definition gives them.
  VM_NAME(PageControl1);
  VM_NAME(TabSheet1);
  VM_NAME(TabSheet2);
  VM_NAME(Editor);
  VM_NAME(TabSheet3);
  VM_NAME(TabSheet5);
  VM_NAME(TabSheet4);
  VM_NAME(TabSheetBahn);
  // Set directly and not through Benenne, so the timer enters neither the list of the window's own
  // controls nor the caption table.
  Timer1.Name = "Timer1";
  // The element type is spelled out because buttons, labels and a combo box are mixed, and the
  // compiler cannot deduce a common pointer type from them.
  for (TControl* c : std::initializer_list<TControl*>{
           &ButtonR, &ButtonL, &ButtonH, &ButtonV, &ButtonHR, &ButtonHL, &ButtonVR, &ButtonVL, &ButtonO,
           &ButtonU, &ButtonRS, &ButtonLS, &ButtonHS, &ButtonVS, &ButtonHRS, &ButtonHLS, &ButtonVRS, &ButtonVLS,
           &ButtonOS, &ButtonUS, &ButtonSpindel, &ButtonKuehl, &ButtonReferenz, &ButtonWerkzeug, &ButtonSetzNull,
           &ButtonGotoNull, &ButtonSetzPark, &ButtonGotoPark, &ButtonGotoX0, &ButtonGotoY0, &ButtonGotoZ0,
           &ButtonStart, &ButtonPause, &ButtonStop, &LabelSchritt, &ComboBoxSchritt, &ButtonStartHier,
           &LabelJobZeile, &LabelJobZeit, &LabelJobDrehzahl})
    c->SetParent(&GroupBox5);
  VM_NAME(GroupBox5);
  VM_NAME(ButtonR); VM_NAME(ButtonL); VM_NAME(ButtonH); VM_NAME(ButtonV);
  VM_NAME(ButtonHR); VM_NAME(ButtonHL); VM_NAME(ButtonVR); VM_NAME(ButtonVL);
  VM_NAME(ButtonO); VM_NAME(ButtonU);
  VM_NAME(ButtonRS); VM_NAME(ButtonLS); VM_NAME(ButtonHS); VM_NAME(ButtonVS);
  VM_NAME(ButtonHRS); VM_NAME(ButtonHLS); VM_NAME(ButtonVRS); VM_NAME(ButtonVLS);
  VM_NAME(ButtonOS); VM_NAME(ButtonUS);
  VM_NAME(ButtonSpindel); VM_NAME(ButtonKuehl);
  VM_NAME(ButtonReferenz); VM_NAME(ButtonWerkzeug); VM_NAME(ButtonSetzNull); VM_NAME(ButtonGotoNull);
  VM_NAME(ButtonSetzPark); VM_NAME(ButtonGotoPark);
  VM_NAME(ButtonGotoX0); VM_NAME(ButtonGotoY0); VM_NAME(ButtonGotoZ0);
  VM_NAME(ButtonStart); VM_NAME(ButtonPause); VM_NAME(ButtonStop);
  VM_NAME(LabelSchritt); VM_NAME(ComboBoxSchritt); VM_NAME(ButtonStartHier);
  VM_NAME(LabelJobZeile); VM_NAME(LabelJobZeit); VM_NAME(LabelJobDrehzahl);
  VM_NAME(Panel6); VM_NAME(Panel7); VM_NAME(ImageVorschauS1);
  VM_NAME(RadioGroup2); VM_NAME(Buttonrepaint);
  VM_NAME(GroupBox14); VM_NAME(Memo1); VM_NAME(Label45); VM_NAME(Label16);
  VM_NAME(ButtonladeProgramm); VM_NAME(ButtonSaveProgramm); VM_NAME(ButtonEmul); VM_NAME(Edit35);
  VM_NAME(GroupBox3); VM_NAME(Label2); VM_NAME(Label3); VM_NAME(Label4); VM_NAME(Label5); VM_NAME(Label1);
  VM_NAME(ProgressBar1); VM_NAME(GroupBoxUsb2); VM_NAME(LabelInfoUsb2);
  VM_NAME(Panel5); VM_NAME(Panel8); VM_NAME(ImageVorschauS3);
  VM_NAME(GroupBox12); VM_NAME(GroupBox10); VM_NAME(GroupBox13); VM_NAME(GroupBoxBefehl);
  VM_NAME(Memo2); VM_NAME(Label64); VM_NAME(Label24);
  VM_NAME(Button13); VM_NAME(Button8); VM_NAME(Button5); VM_NAME(Button7);
  VM_NAME(ButtonRepaint3); VM_NAME(ButtonEmul3); VM_NAME(Edit24);
  VM_NAME(Button12); VM_NAME(Button11); VM_NAME(Button10); VM_NAME(Button9);
  VM_NAME(ProgressBar2);

  VM_NAME(ImageAnschluss1); VM_NAME(ImageAnschluss2); VM_NAME(RichEdit1); VM_NAME(RichEdit2);

  // The tree: the window, its tabs, the groups. The settings tab's groups
  // come without a parent.
  SetBounds(0, 0, 1268, 769);
  SetCaption("Vellomat USB");
  PageControl1.SetParent(this);
  PageControl1.SetAlign(TControl::alClient);
  // The order here fixes the page indices that iStartSeite refers to: TabSheet1 is 0, TabSheet2 is
  // 1, Editor is 2, up to TabSheetBahn with 6. TabSheet5 is added even where SetzeStartTexte hides
  // it, so the numbering does not depend on the edition.
  for (TTabSheet* p : {&TabSheet1, &TabSheet2, &Editor, &TabSheet3, &TabSheet5, &TabSheet4, &TabSheetBahn})
    PageControl1.AddPage(p);
  // Has to follow AddPage, since the index refers to pages already added. The OnChange event is
  // not connected yet, so PageControl1Change does not run without a machine.
  PageControl1.SetActivePageIndex(EditionOptionen().iStartSeite);
  // Controls that already sit in a group of the settings tab keep their parent; only the loose
  // ones are placed. GroupBoxAktuell is the exception that goes to the program tab although it
  // belongs to the settings list.
  for (TControl* c : EinstellungsSteuerelemente())
    if (!c->Parent()) c->SetParent(c == &GroupBoxAktuell ? static_cast<TControl*>(&TabSheet1) : &TabSheet2);
  ImageAnschluss1.SetParent(&TabSheet3);
  ImageAnschluss2.SetParent(&TabSheet5);
  RichEdit1.SetParent(&TabSheet4);
  RichEdit2.SetParent(&TabSheet4);
  for (TControl* c : std::initializer_list<TControl*>{&GroupBox5, &Panel6, &RadioGroup2, &Buttonrepaint, &GroupBox14,
                                                      &GroupBox3, &GroupBoxUsb2})
    c->SetParent(&TabSheet1);
  // Reaches to 340 + 670 = 1010 across and 8 + 690 = 698 down, inside the window of 1268 by 769.
  Panel6.SetBounds(340, 8, ciVorschauRahmenB, ciVorschauRahmenH);
  Panel7.SetParent(&Panel6);
  ImageVorschauS1.SetParent(&Panel7);
  ImageVorschauS1.SetAlign(TControl::alClient);
  for (TControl* c : std::initializer_list<TControl*>{&Memo1, &Label45, &ButtonladeProgramm, &ButtonSaveProgramm,
                                                      &ButtonEmul, &Edit35, &Label16})
    c->SetParent(&GroupBox14);
  for (TControl* c : std::initializer_list<TControl*>{&Label2, &Label3, &Label4, &Label5, &Label1, &ProgressBar1})
    c->SetParent(&GroupBox3);
  LabelInfoUsb2.SetParent(&GroupBoxUsb2);
  for (TControl* c : std::initializer_list<TControl*>{&Panel5, &GroupBox12, &GroupBox10, &GroupBox13,
                                                      &GroupBoxBefehl, &ProgressBar2})
    c->SetParent(&Editor);
  Panel5.SetBounds(8, 8, ciVorschauRahmenB, ciVorschauRahmenH);
  Panel8.SetParent(&Panel5);
  ImageVorschauS3.SetParent(&Panel8);
  ImageVorschauS3.SetAlign(TControl::alClient);
  for (TControl* c : std::initializer_list<TControl*>{&Memo2, &Label64}) c->SetParent(&GroupBox12);
  for (TControl* c : std::initializer_list<TControl*>{&Button13, &Button8, &Button5, &Button7, &ButtonRepaint3,
                                                      &ButtonEmul3, &Edit24, &Label24})
    c->SetParent(&GroupBox10);
  for (TControl* c : std::initializer_list<TControl*>{&Button12, &Button11, &Button10, &Button9})
    c->SetParent(&GroupBox13);
  GroupBoxBefehl.SetVisible(false);

  // The jog grid: 49 x 49 picture buttons.
  for (int iZeile = 0; iZeile < 5; ++iZeile)
    for (int iSpalte = 0; iSpalte < 6; ++iSpalte)
      if (aJogRaster[iZeile][iSpalte])
        (this->*aJogRaster[iZeile][iSpalte])
            .SetBounds(8 + iSpalte * ciJogGroesse, 16 + iZeile * ciJogGroesse, ciJogGroesse, ciJogGroesse);
  // All jog buttons share one set of handlers, connected in VerbindeEreignisse, so each has to
  // carry its own direction with it.
  for (const TJogTag& t : aJogTags) (this->*t.pButton).SetTag(t.iTag);
  for (TButton* b : {&ButtonGotoX0, &ButtonGotoY0, &ButtonGotoZ0}) b->SetVisible(false);
  // Where the edition lacks these moves the buttons are disabled as well as hidden, and
  // VerbindeEreignisse gives them no click handler under the same option.
  if (!EditionOptionen().boFahreAchseNull)
    for (TButton* b : {&ButtonGotoX0, &ButtonGotoY0, &ButtonGotoZ0}) b->SetEnabled(false);
  // The earlier edition keeps its window as it was.
  if (!EditionOptionen().boJobBedienung)
    for (TControl* c : std::initializer_list<TControl*>{&LabelSchritt, &ComboBoxSchritt, &ButtonStartHier,
                                                        &LabelJobZeile, &LabelJobZeit, &LabelJobDrehzahl})
      c->SetVisible(false);
}

// Sets the German texts and start values. As it runs before VerbindeEreignisse, changing a text,
// an item index or a style here calls no handler; moved behind it, these lines could reach
// handlers that need the machine.
void TForm1::SetzeStartTexte() {
  TabSheet1.SetCaption("Programm");
  TabSheet2.SetCaption("Einstellungen");
  Editor.SetCaption("Editor");
  TabSheet3.SetCaption("Anschluss Steuerkarte");
  TabSheet5.SetCaption("Anschluss Endschalter");
  TabSheet4.SetCaption("Version und Änderungen");
  TabSheetBahn.SetCaption("Werkzeugbahn");
  if (!EditionOptionen().boEndschalterBild) TabSheet5.SetVisible(false);  // one picture tab only
  GroupBox5.SetCaption("Manuell fahren");
  ButtonReferenz.SetCaption("Referenzfahrt XYZ");
  ButtonWerkzeug.SetCaption("Werkzeug vermessen");
  ButtonSetzNull.SetCaption("Nullpunkt speichern");
  ButtonGotoNull.SetCaption("Nullpunkt anfahren");
  ButtonSetzPark.SetCaption("Parkposition speichern");
  ButtonGotoPark.SetCaption("Parkposition anfahren");
  ButtonGotoX0.SetCaption("fahre x=0");
  ButtonGotoY0.SetCaption("fahre y=0");
  ButtonGotoZ0.SetCaption("fahre z=0");
  ButtonStart.SetCaption("Start");
  ButtonPause.SetCaption("Pause");
  ButtonStop.SetCaption("Stop");
  LabelSchritt.SetCaption("Schrittweite");
  // The operator can only pick an entry, not type one. The entries are filled in later by
  // FuelleSchrittListe, once the language is known.
  ComboBoxSchritt.SetStyle(TComboBox::csDropDownList);
  ButtonStartHier.SetCaption("Hier starten");
  // Both pictures start as "off". Later the toggle methods choose the picture from the echoed
  // output state, not from the picture shown.
  ButtonSpindel.SetImageIndex(ciBildSpindelAus);
  ButtonKuehl.SetImageIndex(ciBildKuehlAus);
  RadioGroup2.SetCaption("Ansicht");
  RadioGroup2.SetItems(asZoomStufen);
  // Has to follow SetItems, which would otherwise overwrite the edition's own text for this zoom
  // step.
  RadioGroup2.SetItem(cZoomStart, EditionOptionen().sZoom4);
  RadioGroup2.SetItemIndex(cZoomStart);
  Buttonrepaint.SetCaption("neu zeichnen");
  GroupBox14.SetCaption("Arbeitsdatei");
  Memo1.SetText(csKeineDatei);
  // Keeps the selection visible while another control has the focus, so a line marked through
  // Select can still be seen after a click on a button.
  Memo1.SetHideSelection(false);
  Label45.SetCaption("Daieiname");
  Label16.SetCaption("Wartezeit Emulation");
  ButtonladeProgramm.SetCaption("Datei öffnen");
  ButtonSaveProgramm.SetCaption("Datei speichern");
  ButtonEmul.SetCaption("Emulieren");
  // The length of 3 matches lwEmulIntervall, which reads three characters and adds 1 ms: the start
  // value "1" gives 2 ms, and the largest entry "999" gives 1000 ms.
  for (TEdit* e : {&Edit35, &Edit24}) {
    e->SetText("1");
    e->SetMaxLength(3);
    e->SetNumbersOnly(true);
  }
  GroupBox3.SetCaption("Koordinatenanzeige");
  // The zeros use the system's decimal separator. They only fill the display until FormCreate
  // draws the position read from the file.
  const char cSep = services_.system->DecimalSeparator();
  for (TLabel* l : {&Label2, &Label3, &Label4, &Label5}) {
    l->SetCaption(sFormatZahl(0, 4, 3, cSep));
    l->SetFontColor(clLime);
  }
  Label1.SetCaption("Fortschritt");
  GroupBoxUsb2.SetCaption("USB Box Status");
  // Both box status labels red and bold, on the program and the settings tab.
  for (TLabel* l : {&LabelInfoUsb2, &LabelInfoUsb}) {
    l->SetFontColor(clRed);
    l->SetFontBold(true);
  }
  GroupBox12.SetCaption("Arbeitsdatei");
  GroupBox10.SetCaption("Datei");
  GroupBox13.SetCaption("Editieren");
  GroupBoxBefehl.SetCaption("Befehl einfügen");
  Memo2.SetText(csKeineDatei);
  Label64.SetCaption("Dateiname");
  Label24.SetCaption("Wartezeit Emulation");
  Button13.SetCaption("Datei laden");
  Button8.SetCaption("Datei speichern");
  Button5.SetCaption("Datei speichern unter...");
  Button7.SetCaption("Datei an Programm senden");
  ButtonRepaint3.SetCaption("neu zeichen");
  ButtonEmul3.SetCaption("emulieren");
  Button12.SetCaption("Kopieren");
  Button11.SetCaption("Ausschneiden");
  Button10.SetCaption("Löchen");
  Button9.SetCaption("Einfügen");
  RichEdit1.SetText("Version 1.4: Eingänge für Start, Pause und fortsetzen frei belegbar; Befehle PZ, DL, RA, RB, WA.");
  RichEdit2.SetText("Version 1.4: definable inputs for start, pause and continue; commands PZ, DL, RA, RB, WA.");
  for (TRichEdit* r : {&RichEdit1, &RichEdit2}) r->SetReadOnly(true);
  // Both languages are loaded, and the German text is the one visible at the start.
  RichEdit2.SetVisible(false);
  Timer1.SetEnabled(false);  // enabled by FormCreate once the settings are read
}

// The handlers capture this, so the window must stay at its address as long as its controls can
// fire. Most of them count on the machine and interpreter that FormCreate builds next, so no event
// may be triggered in between.
void TForm1::VerbindeEreignisse() {
  // The stored handler copies this and the method pointer, not the reference to the button, so it
  // stays valid after this function returns. The sender is passed on, which lets one method serve
  // several buttons.
  auto klick = [this](TButton& b, void (TForm1::*p)(TObject*)) { b.OnClick = [this, p](TObject* s) { (this->*p)(s); }; };
  for (TButton* b : JogButtons()) {
    b->OnMouseDown = [this](TObject* s, TMouseButton m, TShiftState sh, int x, int y) { Button2StateMouseDown(s, m, sh, x, y); };
    b->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { Button2StateMouseMove(s, sh, x, y); };
    b->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { Button2StateKeyDown(s, k, sh); };
    b->OnKeyUp = [this](TObject* s, Word& k, TShiftState sh) { Button2StateKeyUp(s, k, sh); };
    b->OnMouseUp = [this](TObject* s, TMouseButton m, TShiftState sh, int x, int y) { Button2StateMouseUp(s, m, sh, x, y); };
    // A button that loses the focus while a key is held gets no key-up event, so leaving it needs
    // a handler of its own besides the two release events.
    b->OnExit = [this](TObject* s) { Button2StateExit(s); };
  }
  // Once another window is active, key releases go there and would not be seen here.
  OnDeactivate = [this](TObject*) { JogsLoslassen(); };
  OnMouseLeave = [this](TObject*) { MausJogsLoslassen(); };
  // The only button of the tag table with a click handler on top of its press and release
  // handlers.
  klick(ButtonL, &TForm1::ButtonLClick);
  klick(ButtonStart, &TForm1::ButtonStartClick);
  klick(ButtonPause, &TForm1::ButtonPauseClick);
  klick(ButtonStop, &TForm1::ButtonStopClick);
  // Both Stop buttons run the same method, and NotAus and ButtonPauseClick disable them together;
  // a change to one has to cover the other.
  klick(ButtonStop2, &TForm1::ButtonStopClick);
  klick(ButtonStartHier, &TForm1::ButtonStartHierClick);
  // The keys jog again once a step is chosen: the list hands the focus to its group.
  ComboBoxSchritt.OnChange = [this](TObject*) { FocusControl(&GroupBox5); };
  klick(ButtonEmul, &TForm1::ButtonEmulClick);
  klick(ButtonSpindel, &TForm1::ButtonSpindelClick);
  klick(ButtonSpindel2, &TForm1::ButtonSpindelClick);
  klick(ButtonKuehl, &TForm1::ButtonKuehlClick);
  klick(ButtonKuehl2, &TForm1::ButtonKuehlClick);
  klick(ButtonReferenz, &TForm1::ButtonReferenzClick);
  klick(ButtonWerkzeug, &TForm1::ButtonWerkzeugClick);
  klick(ButtonWerkzeug1, &TForm1::ButtonWerkzeugClick);
  klick(ButtonSetzNull, &TForm1::ButtonSetzNullClick);
  klick(ButtonGotoNull, &TForm1::ButtonGotoNULLClick);
  klick(ButtonSetzPark, &TForm1::ButtonSetzParkClick);
  klick(ButtonGotoPark, &TForm1::ButtonGotoParkClick);
  if (EditionOptionen().boFahreAchseNull) {
    klick(ButtonGotoX0, &TForm1::ButtonGotoX0Click);
    klick(ButtonGotoY0, &TForm1::ButtonGotoY0Click);
    klick(ButtonGotoZ0, &TForm1::ButtonGotoZ0Click);
  }
  klick(Button3, &TForm1::Button3Click);
  klick(Buttonrepaint, &TForm1::ButtonrepaintClick);
  klick(ButtonRepaint3, &TForm1::ButtonRepaint3Click);
  klick(ButtonladeProgramm, &TForm1::ButtonladeProgrammClick);
  klick(Button13, &TForm1::ButtonladeProgrammClick);
  // The program tab's "Datei speichern" saves the editor text like the editor's.
  klick(ButtonSaveProgramm, &TForm1::Button8Click);
  klick(Button8, &TForm1::Button8Click);
  klick(Button5, &TForm1::Button5Click);
  klick(Button7, &TForm1::Button7Click);
  klick(Button12, &TForm1::Button12Click);
  klick(Button11, &TForm1::Button11Click);
  klick(Button10, &TForm1::Button10Click);
  klick(Button9, &TForm1::Button9Click);
  klick(ButtonEmul3, &TForm1::ButtonEmul3Click);
  RadioGroup2.OnClick = [this](TObject* s) { RadioGroup2Click(s); };
  // Enter followed by leaving the field runs UebernimmPort twice with the same text, so that
  // method has to bear a repeated call.
  EditPort.OnExit = [this](TObject*) { UebernimmPort(); };
  EditPort.OnKeyDown = [this](TObject*, Word& k, TShiftState) {
    // 13 is the key code of Enter. The key is left unchanged and goes on to its normal handling.
    if (k == 13) UebernimmPort();
  };
  // Connected after the placeholder text was set, so that text does not count as an edit. From
  // then on a change in the memo can make the interpreter read a G-code job again.
  Memo1.OnChange = [this](TObject* s) { Memo1Geaendert(s); };
  PageControl1.OnChange = [this](TObject* s) { PageControl1Change(s); };
  // The timer is still disabled here, so the handler is in place before FormCreate enables it.
  Timer1.OnTimer = [this](TObject* s) { Timer1Timer(s); };
  // Every edition previews keys for Esc; the keyboard jog is the others'.
  OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { FormKeyDown(s, k, sh); };
  OnKeyUp = [this](TObject* s, Word& k, TShiftState sh) { FormKeyUp(s, k, sh); };
}
