// What every program's main does after fixing the edition and creating the
// application: the real services, the main window on the control model, the
// Qt window mirroring it, the link waker, and the event loop until the window
// closes.
#pragma once
#include <memory>
#include <string>

#include "platform/edition.h"

class IClock;
class IDialogs;
class ISerialLink;
class TForm1;
class TLinkWecker;
class VellomatWindow;

// The main of an edition on the box at the USB serial port: fixes the
// edition, creates the application, takes "--port PATH" after Qt's own
// options (exit code 2 with the usage on a wrong command line) and shows the
// main window on the Linux serial link.
int EditionMain(TEdition iEdition, int argc, char** argv);

// The program's objects, built and shown as the programs build them, so that
// a benchmark can drive the same window the operator gets.
class THauptprogramm {
 public:
  // sStartVerzeichnis: the directory the two settings files live in (the
  // current directory at start). clock: the one the box also runs on, or
  // nullptr for a clock of its own; dialogs: nullptr for Qt's message boxes.
  THauptprogramm(ISerialLink& link, const std::string& sStartVerzeichnis, IClock* pClock = nullptr,
                 IDialogs* pDialogs = nullptr);
  ~THauptprogramm();

  TForm1& Form();
  VellomatWindow& Fenster();
  TLinkWecker& Wecker();

 private:
  struct TTeile;
  std::unique_ptr<TTeile> p_;
};

// Builds the program and runs the event loop until the window closes.
int ZeigeHauptfenster(ISerialLink& link, const std::string& sStartVerzeichnis, IClock* pClock = nullptr);

// The current directory, as the program was started in it.
std::string sAktuellesVerzeichnis();
