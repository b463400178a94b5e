// The standard (three axes) edition: the main window on the box at the USB serial port.
#include <QApplication>

#include "platform/edition.h"
#include "platform/serial_linux.h"
#include "resources/program_main.h"

int main(int argc, char** argv) {
  SetEdition(TEdition::Standard);
  QApplication app(argc, argv);
  LinuxSerialLink link("/sys", "/dev");
  return ZeigeHauptfenster(link, sAktuellesVerzeichnis());
}
