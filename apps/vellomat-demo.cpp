// The four-axis edition on the simulated box in the same process, working in
// the current directory: a new user can home, jog, measure, load, emulate and
// run a job without hardware. A directory without settings gets the demo
// configuration and the demo jobs first.
#include <QApplication>
#include <QMessageBox>

#include "boxsim/box.h"
#include "boxsim/inproc_link.h"
#include "platform/clock.h"
#include "platform/edition.h"
#include "resources/demo_setup.h"
#include "resources/program_main.h"

int main(int argc, char** argv) {
  SetEdition(TEdition::VierAchsen);
  QApplication app(argc, argv);
  const std::string sVerzeichnis = sAktuellesVerzeichnis();
  std::string sFehler;
  if (!boBereiteDemoVor(sVerzeichnis, sFehler))
    QMessageBox::warning(nullptr, "Vellomat USB", QString::fromStdString("Demo-Dateien nicht geschrieben: " + sFehler));
  SteadyClock clock;
  TBoxSim box(clock);
  StelleDemoBoxEin(box, sVerzeichnis);
  InProcLink link(box);
  return ZeigeHauptfenster(link, sVerzeichnis, &clock);
}
