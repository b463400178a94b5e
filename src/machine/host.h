// What the machine object reaches in the main window and the interpreter, as
// small interfaces so that the machine is tested without a window.
#pragma once
#include <cstdint>

#include "machine/types.h"

class IMachineHost {
 public:
  virtual ~IMachineHost() = default;
  // State of the check box "Dauerstrom an Schrittmotoren".
  virtual bool boDauerstrom() { return false; }
  // Zero corner of the settings tab: 0 front left, 1 front right, 2 back left, 3 back right, 4 centre.
  virtual int iNullpunktEcke() { return 0; }
  // Relay toggles of the main window (speed codes 20 and 21).
  virtual void ButtonSpindelToggle() {}
  virtual void ButtonKuehlToggle() {}
  // Caption of the tool-measuring button; SetzeUngeeicht also marks the sensor uncalibrated.
  virtual void SetzelaengenSensorGeeicht(TSetzeSensor) {}
  // Emulation: controls, main timer, progress bars and the emulate button's caption.
  virtual void EnableDisableOutput() {}
  virtual void SetTimer() {}
  virtual void SetProgress(uint8_t /*byProzent*/) {}
  virtual void SetEmulButtonCaption() {}
  // The link was lost while a move or a wait ran: its end procedure will never
  // be called, so whatever chain waited for it has to be picked up here.
  virtual void FahrtVerloren() {}
  // The link is in step, but what the box did with the move is unknown (its
  // replies were lost): the move's end procedure will never be called; the
  // host ends what waited for it without moving, as a stop would.
  virtual void FahrtUnbekannt() { FahrtVerloren(); }
  // The emergency input has just opened (read from the box's input byte, from
  // inside Kontakt): whatever moves is to stop before this protocol step writes.
  virtual void NotAus() {}
  // The move layer refused a move it was asked for (the box could not run it,
  // the command cannot carry it, no room to queue it): nothing was sent. The
  // chain that asked for it must stop, and the operator be told why.
  virtual void FahrtAbgelehnt(TAblehnung) {}
};

// The interpreter as the emulation pulls it.
class IEmulationProgramm {
 public:
  virtual ~IEmulationProgramm() = default;
  virtual void NextMove(TPunkt& areZiel, TBewegart& iBewegart) = 0;
  virtual uint8_t byProzentFertig() = 0;
  // ResetProgramm(fraesen): ready for a real run from the start.
  virtual void ResetFuerFraesen() = 0;
};
