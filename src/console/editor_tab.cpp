// The editor tab: open, save, save as, send to the job, the edit buttons and
// the emulation started from there. The job memo (Memo1) changes only by an
// open, the editor preview or "Datei an Programm senden".
#include <algorithm>
#include <filesystem>

#include "console/background.h"
#include "console/form.h"
#include "job/editor_file.h"
#include "job/gcode.h"
#include "job/import.h"
#include "machine/messages.h"
#include "platform/edition_options.h"
#include "platform/pages.h"

namespace {
// The filter of the open dialog, and then the names other programs give such
// files (drill files, HPGL, G-code) and every file.
const char* const csOeffnenFilter =
    "HPGL Dateien, Excellon Dateien|*.plt;*.exc|G-Code Dateien|*.nc;*.ngc;*.gcode;*.tap|Textdateien|*.txt"
    "|Dateien anderer Programme|*.plt;*.hpgl;*.hpg;*.drl;*.exc;*.nc;*.gcode|Alle Dateien|*";
const char* const csSpeichernFilter = "HPGL Dateien|*.plt";
const char* const csSpeichernName = "*.plt";
}  // namespace

// Reads a job file in the chosen encoding (a UTF-16 file in its own, which the
// later saves keep); a failure is shown and the texts stay as they were.
static bool boLies(TServices& services, const std::string& sName, TTextEncoding& iEncoding, TJobText& text) {
  TTextEncoding iGelesen = iEncoding;
  const TLeseFehler iFehler =
      ImHintergrund(*services.system, [&] { return iLeseJobText(sName, iGelesen, text); });
  if (iFehler == TLeseFehler::keiner) {
    iEncoding = iGelesen;
    return true;
  }
  const std::string& sMeldung = iFehler == TLeseFehler::utf16Ungueltig ? Message67 : Message65;
  services.dialogs->MessageDlg(sMeldung + sName, TMsgDlgType::mtError, TMsgDlgButtons::mbOK);
  return false;
}

// The form takes no input while a job loads (its events are handled meanwhile,
// see ImHintergrund); the progress bars show the load and then what they showed.
class TLadeSperre {
 public:
  explicit TLadeSperre(TForm1& f)
      : f_(f), boVorher_(f.boKeineEingabe), i1_(f.ProgressBar1.Position()), i2_(f.ProgressBar2.Position()) {
    f_.boKeineEingabe = true;
  }
  ~TLadeSperre() {
    f_.boKeineEingabe = boVorher_;
    f_.ProgressBar1.SetPosition(i1_);
    f_.ProgressBar2.SetPosition(i2_);
  }

 private:
  TForm1& f_;
  bool boVorher_;
  int i1_, i2_;
};

// In the earlier edition the job-file dialogs move the current directory to
// the chosen file's folder, and the bare settings and position file names
// follow it. The chosen name is made absolute first, so it still names the file.
static void FolgeDateiDialog(std::string& sName) {
  if (EditionOptionen().boVollePfade) return;
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::absolute(sName, ec);
  if (ec || !p.has_parent_path()) return;
  std::filesystem::current_path(p.parent_path(), ec);
  if (!ec) sName = p.string();
}

// The editor's buttons that reset the one interpreter or replace the job are
// usable only while nothing moves and no emulation runs, as on the program tab;
// saving and editing the editor text stay free.
void TForm1::EditorKnoepfeFreigeben(bool boFrei) {
  for (TControl* c : {&Button13, &Button7, &ButtonRepaint3, &ButtonEmul3}) c->SetEnabled(boFrei);
}

bool TForm1::boEditorFrei() {
  return MyMachine->iFahrzustand() == cKeineFahrt && MyMachine->iEmul == cNoEmul;
}

void TForm1::ButtonladeProgrammClick(TObject*) {
  if (!boEditorFrei()) return;
  TFileDialogRequest r;
  r.sFilter = csOeffnenFilter;
  r.iFilterIndex = iOeffnenFilter;
  r.iEncoding = iDateiEncoding;
  TFileDialogResult res = services_.dialogs->OpenDialog(r);
  if (!res.boOk) {
    services_.dialogs->MessageDlg(message17, TMsgDlgType::mtError, TMsgDlgButtons::mbOK);
    return;
  }
  Filename = res.sFileName;
  iDateiEncoding = res.iEncoding;
  iOeffnenFilter = res.iFilterIndex;
  FolgeDateiDialog(Filename);
  if (!boDateiExistiert(Filename)) return;
  // A big job takes a second: the window keeps answering and shows the
  // progress meanwhile, and takes no input until the job is in.
  TLadeSperre sperre(*this);
  TJobText text;
  ZeigeLadefortschritt(0);
  // What the allocator holds free goes back before the load grows, and
  // after it the file's text and the previews' copies (about 1 MB of 30 at
  // the peak of a converted plot file).
  GibFreienSpeicherZurueck();
  if (!boLies(services_, Filename, iDateiEncoding, text)) return;
  ZeigeLadefortschritt(30);
  if (!BieteImportAn(text)) return;
  ZeigeLadefortschritt(50);
  Label45.SetCaption(sOhnePfad(Filename));
  Memo2.TakeText(std::move(text.sText), std::move(text.aZeilenStart));
  ZeichneBeideVorschauen();
  GibFreienSpeicherZurueck();
  MeldeGcode();
}

void TForm1::ZeigeLadefortschritt(int iProzent) {
  ProgressBar1.SetPosition(iProzent);
  ProgressBar2.SetPosition(iProzent);
}

// A message text with its numbers in place of {1} and {2}.
static std::string sMitZahlen(const std::string& s, long long n1, long long n2 = 0) {
  return sMitWerten(s, {std::to_string(n1), std::to_string(n2)});
}

// What the converted job will not cut, and what becomes of slots, one item a
// line; empty when everything is cut.
static std::string sImportBericht(const TImportErgebnis& e) {
  std::string sNicht;
  auto Punkt = [&sNicht](const std::string& s) { sNicht += "\n- " + s; };
  if (e.iBeschriftungen) Punkt(sMitZahlen(Message78, e.iBeschriftungen));
  if (e.iFuellungen) Punkt(sMitZahlen(Message79, e.iFuellungen));
  if (e.iNurUmriss) Punkt(sMitZahlen(Message80, e.iNurUmriss));
  if (!e.aUnbekannt.empty()) {
    // A binary file read as HPGL has hundreds of "commands": the first ten tell enough.
    constexpr size_t ciHoechstens = 10;
    std::string s = Message81;
    for (size_t k = 0; k < e.aUnbekannt.size() && k < ciHoechstens; ++k)
      s += (k ? ", " : "") + e.aUnbekannt[k].sName + " \u00d7" + std::to_string(e.aUnbekannt[k].iAnzahl);
    if (e.aUnbekannt.size() > ciHoechstens) s += ", \u2026";
    Punkt(s);
  }
  if (e.iSchlitzeOhneDurchmesser) Punkt(sMitZahlen(Message83, e.iSchlitzeOhneDurchmesser));
  std::string s;
  if (e.iSchlitze) s += "\n\n" + sMitZahlen(Message82, e.iSchlitze, e.iSchlitzLoecher);
  if (!sNicht.empty()) s += "\n\n" + Message77 + sNicht;
  return s;
}

// Whether a text in the memo's form is a G-code job (the check stops at the
// first command).
static bool boGcodeText(const TJobText& t) {
  const std::string_view s = t.sText;
  const auto& a = t.aZeilenStart;
  return boIstGcode(
      [&](int32_t n) {
        const size_t iEnde = static_cast<size_t>(n) + 1 < a.size() ? a[n + 1] - 2 : s.size();
        return s.substr(a[n], iEnde - a[n]);
      },
      s.empty() ? 0 : static_cast<int32_t>(a.size()));
}

// A file from another program that the line reader would misread (several
// HPGL commands on a line, an Excellon header with units, curves, slots) is
// offered for conversion, with what the converted job will not cut; Yes loads
// the converted text, the file on disk stays as it is. A file whose converted
// numbers would not fit a program line is not loaded at all (false). The text
// is the memo's form of the file ("\r\n" breaks), which the check and the
// converters read as they read the file; they run off the window's thread.
bool TForm1::BieteImportAn(TJobText& text) {
  // A G-code job is read as it stands.
  const TImportArt iArt = ImHintergrund(*services_.system, [&] {
    return boGcodeText(text) ? TImportArt::keine : iImportNoetig(text.sText);
  });
  if (iArt == TImportArt::keine) return true;
  // A plot file's text goes back to the system page by page behind the
  // converter, so that the file and its converted text are never both held
  // whole (a 30 MB file: 64 MB at once otherwise); kept as it is, the file is
  // read again.
  const bool boAufgegeben = iArt == TImportArt::Hpgl;
  TImportErgebnis e = ImHintergrund(*services_.system, [&] {
    if (!boAufgegeben) return WandleExcellonUm(text.sText);
    { const TLineIndex alt = std::move(text.aZeilenStart); }
    return WandleHpglUm(text.sText, [&](size_t iBis) { GibSeitenZurueck(text.sText.data(), iBis); });
  });
  if (boAufgegeben) {
    const TJobText alt = std::move(text);  // its front reads as zeros now
  }
  if (e.boAbgelehnt()) {
    const std::string& sGrund = e.iAblehnung == TImportAblehnung::ZahlZuGross ? Message75 : Message76;
    services_.dialogs->MessageDlg(sMitZahlen(sGrund, e.iFehlerZeile, static_cast<long long>(cMaxImportZeilen)),
                                  TMsgDlgType::mtError, TMsgDlgButtons::mbOK);
    return false;
  }
  const std::string& sFrage = iArt == TImportArt::Hpgl ? Message35 : Message36;
  if (services_.dialogs->MessageDlg(sFrage + sImportBericht(e), TMsgDlgType::mtConfirmation,
                                    TMsgDlgButtons::mbYesNo) != TModalResult::mrYes)
    return !boAufgegeben || boLies(services_, Filename, iDateiEncoding, text);
  // The file's text goes before the converted one is indexed: only one of
  // them is held with its line starts.
  { const TJobText alt = std::move(text); }
  text = ImHintergrund(*services_.system, [&] { return JobTextAus(std::move(e.sText)); });
  return true;
}

// Saving writes in the encoding the file was opened with (UTF-8 before any open),
// so the file reads back as it was written.
static bool boSchreibe(TServices& services, const std::string& sName, TTextEncoding iEncoding, const TMemo& memo) {
  const TSpeichern i = iSchreibeTextDatei(sName, iEncoding, memo.LinesAsVector());
  if (i == TSpeichern::gespeichert) return true;
  const std::string& sText = i == TSpeichern::schreibgeschuetzt ? Message74 : Message66;
  services.dialogs->MessageDlg(sText + sName, TMsgDlgType::mtError, TMsgDlgButtons::mbOK);
  return false;
}

void TForm1::Button8Click(TObject*) {
  if (services_.dialogs->MessageDlg(Message23, TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNo) !=
      TModalResult::mrYes)
    return;
  if (boSchreibe(services_, Filename, iDateiEncoding, Memo2)) Memo2.SetModified(false);
}

void TForm1::Button5Click(TObject*) { boSpeichereUnter(); }

bool TForm1::boSpeichereUnter() {
  TFileDialogRequest r;
  r.sFilter = csSpeichernFilter;
  r.sFileName = csSpeichernName;
  r.iEncoding = iDateiEncoding;
  TFileDialogResult res = services_.dialogs->SaveDialog(r);
  if (!res.boOk) return false;
  std::string sName = res.sFileName;
  FolgeDateiDialog(sName);
  if (!std::filesystem::path(sName).has_extension()) sName += ".plt";  // the default extension
  if (boDateiExistiert(sName)) {
    services_.dialogs->MessageDlg(Message21, TMsgDlgType::mtError, TMsgDlgButtons::mbOK);
    return false;
  }
  if (!boSchreibe(services_, sName, iDateiEncoding, Memo2)) return false;
  Memo2.SetModified(false);
  return true;
}

// The save that closing offers: under the current name without the overwrite
// question (the closing question was that), or under a new one.
bool TForm1::boSpeichereEditorText() {
  if (Filename.empty()) return boSpeichereUnter();
  if (!boSchreibe(services_, Filename, iDateiEncoding, Memo2)) return false;
  Memo2.SetModified(false);
  return true;
}

void TForm1::Button7Click(TObject*) {
  if (!boEditorFrei()) return;
  if (services_.dialogs->MessageDlg(Message22, TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNo) !=
      TModalResult::mrYes)
    return;
  if (!boSchreibe(services_, Filename, iDateiEncoding, Memo2)) return;
  Memo2.SetModified(false);
  // The window keeps answering during the read, but nothing may start on
  // the job that is about to be replaced.
  TLadeSperre sperre(*this);
  TJobText text;
  if (!boLies(services_, Filename, iDateiEncoding, text)) return;
  Memo1.TakeText(std::move(text.sText), std::move(text.aZeilenStart));
  MeldeGcode();
  PageControl1.SetActivePage(&TabSheet1);
}

void TForm1::Button12Click(TObject*) { Memo2.CopyToClipboard(*services_.clipboard); }

void TForm1::Button11Click(TObject*) { Memo2.CutToClipboard(*services_.clipboard); }

void TForm1::Button10Click(TObject*) { Memo2.ClearSelection(); }

void TForm1::Button9Click(TObject*) { Memo2.PasteFromClipboard(*services_.clipboard); }

// Emulates the job memo (the text last loaded or copied by the editor preview).
void TForm1::ButtonEmul3Click(TObject*) {
  if (!boEditorFrei() || !boGcodeLesbar()) return;
  LoescheZeichnungS3();
  MyProgramm->ResetProgramm(emulieren);
  Timer1.SetInterval(lwEmulIntervall(Edit24));
  MyMachine->iEmul = cMachEmulS3;
  EnableDisableOutput(nullptr);
}
