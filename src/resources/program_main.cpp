/*
 * Starts the program: fixes the edition, creates the Qt application, opens the way to the box and
 * builds the form, its window and the helpers that pace them. EditionMain leads to
 * ZeigeHauptfenster, which keeps a THauptprogramm alive for the length of the event loop. The link
 * belongs to the caller and must outlive that object.
 */
#include "resources/program_main.h"

#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <memory>

#include "console/form.h"
#include "console/link_wake.h"
#include "platform/port_choice.h"
#include "platform/serial_linux.h"
#include "qt/frame_pacer.h"
#include "qt/link_notifier.h"
#include "qt/qt_services.h"
#include "resources/main_window.h"

std::string sAktuellesVerzeichnis() {
  std::string s(4096, '\0');
  // getcwd fails when the path does not fit the buffer or the directory is gone; "." then stands
  // in for it.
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

// Members in the order they are built; they go in reverse.
struct THauptprogramm::TTeile {
  SteadyClock eigeneUhr;
  QtDialogs dialogs;
  QtClipboard clipboard;
  QtSystem system;
  TServices services;
  // The link is watched so that extra Kontakt calls answer the box promptly
  // (a move's end, a search, the bytes after a stop); the 55 ms timer stays.
  std::unique_ptr<TLinkZeuge> zeuge;
  std::unique_ptr<TForm1> form;
  std::unique_ptr<VellomatWindow> fenster;
  std::unique_ptr<TLinkWecker> wecker;
  std::unique_ptr<TBildTakt> takt;

  ~TTeile() {
    // This body runs before the members go. The callback refers to takt, which is destroyed before
    // wecker, and the dialogs outlive the window that is their parent, so both ties are cut here.
    // wecker is null if the constructor threw before making it.
    if (wecker) wecker->fnFahrtGesendet = nullptr;
    dialogs.SetParent(nullptr);
  }
};

THauptprogramm::THauptprogramm(ISerialLink& link, const std::string& sStartVerzeichnis, IClock* pClock,
                               IDialogs* pDialogs)
    : p_(std::make_unique<TTeile>()) {
  TTeile& t = *p_;
  t.services.clock = pClock ? pClock : &t.eigeneUhr;
  t.services.dialogs = pDialogs ? pDialogs : &t.dialogs;
  t.services.clipboard = &t.clipboard;
  t.services.system = &t.system;
  t.zeuge = std::make_unique<TLinkZeuge>(link, *t.services.clock);
  // The form gets the watching wrapper instead of the link itself, and both share one clock.
  t.form = std::make_unique<TForm1>(t.services, *t.zeuge, sStartVerzeichnis);
  t.fenster = std::make_unique<VellomatWindow>(*t.form);
  t.wecker = std::make_unique<TLinkWecker>(*t.form->MyMachine, *t.zeuge, *t.services.clock);
  TForm1& f = *t.form;
  TLinkWecker& w = *t.wecker;
  t.takt = std::make_unique<TBildTakt>(
      t.fenster->Widget(), [&f] { return f.boKetteLaeuft() || f.MyMachine->iFahrzustand() != cKeineFahrt; },
      [&w] { return w.luBisFahrtEnde(); });
  // takt asks wecker for the time to the move's end and wecker tells takt of a move sent, so this
  // half is tied once both exist.
  w.fnFahrtGesendet = [&takt = *t.takt] { takt.FahrtGesendet(); };
  t.dialogs.SetParent(t.fenster->Widget());
  t.fenster->BeendeBeiSignalen();
  t.fenster->Show();
}

// Defined here because unique_ptr needs the complete TTeile to delete it.
THauptprogramm::~THauptprogramm() = default;

TForm1& THauptprogramm::Form() { return *p_->form; }
VellomatWindow& THauptprogramm::Fenster() { return *p_->fenster; }
TLinkWecker& THauptprogramm::Wecker() { return *p_->wecker; }

int ZeigeHauptfenster(ISerialLink& link, const std::string& sStartVerzeichnis, IClock* pClock) {
  THauptprogramm programm(link, sStartVerzeichnis, pClock);
  // Closing the window ends the program; the form's destruction saves the position.
  QApplication::setQuitOnLastWindowClosed(true);
  return QApplication::exec();
}
