// The setup buttons: reference run, tool measuring, zero point and park
// position, go to 0 on one axis, and taking the sensor position over.
#include "console/form.h"
#include "job/preview.h"
#include "machine/messages.h"

namespace {
constexpr TTemposet Tempo(int i) { return TTemposet{1} << i; }
constexpr TRichtungSet cX = 1, cY = 2, cZ = 4, cXYZ = 7;
}  // namespace

// The operations all have one form: parameter test, (clear the main view),
// reset the interpreter to the operation, start the chain, refresh.
namespace {
struct TOperation {
  TTemposet seTempo;
  TRichtungSet seAchsen;
  TTemposet seTempo2;  // a second test (tool measuring), 0 for none
  TRichtungSet seAchsen2;
  TProgrammArt iArt;
  bool boLoeschen;
  bool boZiel;  // goes to a stored place: asks first while the position is not known
};
}  // namespace

static bool boStarteOperation(TForm1& f, const TOperation& op, TObject* Sender) {
  if (!f.boNotAusFrei()) return false;
  if (op.boZiel && !f.boFahrtErlaubt()) return false;
  if (!f.MyMachine->boTesteParameter(op.seTempo, op.seAchsen)) return false;
  if (op.seTempo2 && !f.MyMachine->boTesteParameter(op.seTempo2, op.seAchsen2)) return false;
  if (op.boLoeschen) f.LoescheZeichnungS1();
  f.MyProgramm->ResetProgramm(op.iArt);
  f.NxtStepFraes();
  f.EnableDisableOutput(Sender);
  f.MyMachine->Kontakt();  // the first move goes out now, not at the next timer event
  return true;
}

void TForm1::ButtonReferenzClick(TObject* Sender) {
  boStarteOperation(
      *this, {Tempo(cEditVmax) | Tempo(cEditReferenzSuchTempo) | Tempo(cEditReferenzFreiTempo), cXYZ, 0, 0, Referenz, true, false},
      Sender);
}

void TForm1::ButtonWerkzeugClick(TObject* Sender) {
  boStarteOperation(
      *this, {Tempo(cEditVmax), cXYZ, Tempo(cEditSensorFrei) | Tempo(cEditSensorSuch), cZ, WLaenge, true, true}, Sender);
}

void TForm1::ButtonGotoNULLClick(TObject* Sender) {
  boStarteOperation(*this, {Tempo(cEditVmax), cXYZ, 0, 0, NachNull, false, true}, Sender);
}

void TForm1::ButtonGotoParkClick(TObject* Sender) {
  boStarteOperation(*this, {Tempo(cEditVmax), cXYZ, 0, 0, NachPark, false, true}, Sender);
}

void TForm1::ButtonGotoX0Click(TObject* Sender) {
  boStarteOperation(*this, {Tempo(cEditVmax), cX, 0, 0, NachX0, false, true}, Sender);
}

void TForm1::ButtonGotoY0Click(TObject* Sender) {
  boStarteOperation(*this, {Tempo(cEditVmax), cY, 0, 0, NachY0, false, true}, Sender);
}

void TForm1::ButtonGotoZ0Click(TObject* Sender) {
  boStarteOperation(*this, {Tempo(cEditVmax), cZ, 0, 0, NachZ0, false, true}, Sender);
}

// The zero point is stored at once; the lift to the safety height above it is
// left out when the test fails or the move layer refuses it (no box).
void TForm1::ButtonSetzNullClick(TObject* Sender) {
  for (int i = 0; i < cMotorZahl; ++i) MyMachine->SetzeKoord(i, 0);
  SetzelaengenSensorGeeicht(SetzeUngeeicht);
  Zeichne();
  if (!boNotAusFrei()) return;
  if (!MyMachine->boTesteParameter(Tempo(cEditVmax), cZ)) return;
  TPunkt areNullOben{0, 0, MyMachine->areMotorParameter[0][cEditHoeheTiefe], 0};
  MyMachine->boMacheFahrt(areNullOben, cEditVmax, [this] { ProcEndeFahrt(); });
  EnableDisableOutput(Sender);
  MyMachine->Kontakt();
}

void TForm1::ButtonSetzParkClick(TObject*) {
  MyMachine->areParkPos = MyMachine->rPosition();
  MyMachine->SavePos();
}

void TForm1::SetzelaengenSensorGeeicht(TSetzeSensor iIstGeeicht) {
  // The machine object calls this while its constructor reads the position
  // file, before MyMachine is set; it has already put the Z entry in place.
  switch (iIstGeeicht) {
    case SetzeUngeeicht:
      if (MyMachine) MyMachine->areSensorPosOffs[2] = creOffsZUngueltig;
      ButtonWerkzeug.SetCaption("Sensor eichen");
      break;
    case SetzeAufKoord:
      if (MyMachine) MyMachine->areSensorPosOffs[2] = MyMachine->rPosition()[2];
      ButtonWerkzeug.SetCaption("Werkzeug einmessen");
      break;
    case SetzeButtonGeeicht:
      ButtonWerkzeug.SetCaption("Werkzeug einmessen");
      break;
  }
}

// The sensor position is kept in reference coordinates: the coordinate shift of
// the zero point is taken off, so the same machine place gives the same values.
void TForm1::Button3Click(TObject*) {
  if (services_.dialogs->MessageDlg(Message18, TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNo) !=
      TModalResult::mrYes)
    return;
  double reX = MyMachine->rPosition()[0] - MyMachine->areSensorPosOffs[0];
  double reY = MyMachine->rPosition()[1] - MyMachine->areSensorPosOffs[1];
  MyMachine->areMotorParameter[0][cEditSensorSuch] = reX;
  MyMachine->areMotorParameter[1][cEditSensorSuch] = reY;
  const char cSep = services_.system->DecimalSeparator();
  EditSensorX.SetText(sFormatZahl(reX, 0, 3, cSep));
  EditSensorY.SetText(sFormatZahl(reY, 0, 3, cSep));
}
