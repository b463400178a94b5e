// The port setting on the settings tab: the device the link connects to
// (empty: the automatic search), kept in port.cfg. A change is saved when the
// operator leaves the field or presses Enter, and applies from the link's next
// connect (at once while no box is connected); a box connected now stays
// connected. A port named on the command line holds for the whole run.
#include "console/form.h"
#include "machine/messages.h"
#include "platform/port_choice.h"

void TForm1::ZeigePortEinstellung() {
  sPortGespeichert_ = sPortEinstellung(sStartVerzeichnis_);
  EditPort.SetText(sPortGespeichert_);
  EditPort.SetEnabled(link_.CanChoosePort());
  LabelPortHinweis.SetVisible(false);
}

void TForm1::UebernimmPort() {
  const std::string s = sPortPfadBereinigt(EditPort.Text());
  if (s != EditPort.Text()) EditPort.SetText(s);
  if (s == sPortGespeichert_ || !link_.CanChoosePort()) return;
  if (iSpeicherePortEinstellung(sStartVerzeichnis_, s) != TSpeichern::gespeichert) {
    services_.dialogs->MessageDlg(Message170 + sStartVerzeichnis_ + "/" + cPortDatei, TMsgDlgType::mtWarning,
                                  TMsgDlgButtons::mbOK);
    return;
  }
  sPortGespeichert_ = s;
  LabelPortHinweis.SetVisible(!link_.ChoosePort(s));
}
