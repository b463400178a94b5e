// A G-code job in the window: its refusal or notes shown when it is loaded, a
// refused job starting nothing, the interpreter reading an edited job again,
// and the main tab saying that depth and repeat do not apply.
#include "console/form.h"
#include "job/gcode.h"
#include "machine/messages.h"

bool TForm1::boMemo1Gcode() {
  return boIstGcode([this](int32_t n) { return Memo1.Line(n); }, Memo1.LineCount());
}

// False, with the refusal shown, for a G-code job the reader refused.
bool TForm1::boGcodeLesbar() {
  const std::string& sFehler = MyProgramm->sGcodeFehler();
  if (sFehler.empty()) return true;
  services_.dialogs->MessageDlg(sFehler, TMsgDlgType::mtError, TMsgDlgButtons::mbOK);
  return false;
}

// After a load: the job is read, and its refusal or its notes are shown once.
void TForm1::MeldeGcode() {
  if (!boMemo1Gcode() && !MyProgramm->boIstGcodeJob()) return;
  if (boEditorFrei()) MyProgramm->ResetProgramm(fraesen);
  if (!boGcodeLesbar()) return;
  const std::string& sHinweis = MyProgramm->sGcodeHinweis();
  if (!sHinweis.empty()) services_.dialogs->MessageDlg(sHinweis, TMsgDlgType::mtInformation, TMsgDlgButtons::mbOK);
}

// An edited G-code job is read again at once, so that the steps always are
// those of the text shown (a plotter job reads its lines as it goes).
void TForm1::Memo1Geaendert(TObject* Sender) {
  if (MyProgramm && boEditorFrei() && (MyProgramm->boIstGcodeJob() || boMemo1Gcode()))
    MyProgramm->ResetProgramm(fraesen);
  EnableDisableOutput(Sender);
}

// The depth and repeat shown on the main tab stand for "does not apply" while
// a G-code job is loaded, and come back as they were after.
void TForm1::ZeigeGcodeJobArt() {
  ZeigeGcodeDrehzahl();
  const bool boGcode = boMemo1Gcode();
  if (!boGcode && !boGcodeAnzeige_) return;
  const bool boWar = boGcodeAnzeige_;
  boGcodeAnzeige_ = boGcode;
  for (auto [l, s] : {std::pair<TLabel*, std::string*>{&LabelFraesTiefe, &sAltTiefe_}, {&LabelRepeat, &sAltRepeat_}}) {
    if (!boGcode) {
      l->SetCaption(*s);
    } else if (!boWar || l->Caption() != Message98) {
      // A value accepted in the settings meanwhile is the one to come back.
      *s = l->Caption();
      l->SetCaption(Message98);
    }
  }
}

// The spindle speed the job asks for, at the step running while it runs: the
// box cannot set it, so the operator sets it at the spindle.
void TForm1::ZeigeGcodeDrehzahl() {
  const double re = MyProgramm ? MyProgramm->reGcodeDrehzahl() : 0;
  const std::string s = re > 0 ? Message162 + sGcodeZahl(re) : std::string();
  if (LabelJobDrehzahl.Caption() != s) LabelJobDrehzahl.SetCaption(s);
}
