// What every program's main does after fixing the edition and creating the
// application: the real services, the main window on the control model, the
// Qt window mirroring it, and the event loop until the window closes.
#pragma once
#include <string>

#include "platform/edition.h"

class IClock;
class ISerialLink;

// The main of an edition on the box at the USB serial port: fixes the
// edition, creates the application, takes "--port PATH" after Qt's own
// options (exit code 2 with the usage on a wrong command line) and shows the
// main window on the Linux serial link.
int EditionMain(TEdition iEdition, int argc, char** argv);

// sStartVerzeichnis: the directory the two settings files live in (the
// current directory at start). clock: the one the box also runs on, or
// nullptr for a clock of its own.
int ZeigeHauptfenster(ISerialLink& link, const std::string& sStartVerzeichnis, IClock* pClock = nullptr);

// The current directory, as the program was started in it.
std::string sAktuellesVerzeichnis();
