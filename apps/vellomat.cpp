// The four-axis edition: the main window on the box at the USB serial port.
#include <QApplication>
#include <cstdio>

#include "platform/edition.h"
#include "platform/port_choice.h"
#include "platform/serial_linux.h"
#include "resources/program_main.h"

int main(int argc, char** argv) {
  SetEdition(TEdition::VierAchsen);
  QApplication app(argc, argv);
  const std::string sStart = sAktuellesVerzeichnis();
  const TPortWahl port = PortWahl(argc, argv, sStart);  // after Qt took its own options
  if (!port.boOk) {
    std::fprintf(stderr, "usage: %s [--port PATH]\n", argv[0]);
    return 2;
  }
  LinuxSerialLink link("/sys", "/dev");
  link.UseFixedPort(port.sPfad);
  return ZeigeHauptfenster(link, sStart);
}
