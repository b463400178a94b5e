#include "resources/program_main.h"

#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <memory>

#include "console/form.h"
#include "console/link_wake.h"
#include "platform/port_choice.h"
#include "platform/serial_linux.h"
#include "qt/link_notifier.h"
#include "qt/qt_services.h"
#include "resources/main_window.h"

std::string sAktuellesVerzeichnis() {
  std::string s(4096, '\0');
  if (!::getcwd(s.data(), s.size())) return ".";
  s.resize(std::char_traits<char>::length(s.c_str()));
  return s;
}

int EditionMain(TEdition iEdition, int argc, char** argv) {
  SetEdition(iEdition);
  QApplication app(argc, argv);
  const std::string sStart = sAktuellesVerzeichnis();
  const TPortWahl port = PortWahl(argc, argv, sStart);  // after Qt took its own options
  if (!port.boOk) {
    std::fprintf(stderr, "usage: %s [--port PATH]\n", argv[0]);
    return 2;
  }
  LinuxSerialLink link("/sys", "/dev");
  link.UseFixedPort(port.sPfad, port.boKommandozeile);
  return ZeigeHauptfenster(link, sStart);
}

int ZeigeHauptfenster(ISerialLink& link, const std::string& sStartVerzeichnis, IClock* pClock) {
  SteadyClock eigeneUhr;
  QtDialogs dialogs;
  QtClipboard clipboard;
  QtSystem system;
  TServices services;
  services.clock = pClock ? pClock : &eigeneUhr;
  services.dialogs = &dialogs;
  services.clipboard = &clipboard;
  services.system = &system;

  int iErgebnis = 0;
  {
    // The link is watched so that extra Kontakt calls answer the box promptly
    // (a move's end, a search, the bytes after a stop); the 55 ms timer stays.
    TLinkZeuge zeuge(link, *services.clock);
    TForm1 form(services, zeuge, sStartVerzeichnis);
    VellomatWindow fenster(form);
    TLinkWecker wecker(*form.MyMachine, zeuge, *services.clock);
    dialogs.SetParent(fenster.Widget());
    fenster.BeendeBeiSignalen();
    fenster.Show();
    // Closing the window ends the program; the form's destruction saves the position.
    QApplication::setQuitOnLastWindowClosed(true);
    iErgebnis = QApplication::exec();
    dialogs.SetParent(nullptr);
  }
  return iErgebnis;
}
