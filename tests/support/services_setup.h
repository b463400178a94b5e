// The services of a test without a window: a virtual clock, scripted message
// boxes, a clipboard in memory and a fixed system with ',' as the decimal
// separator. A base class or member constructed before what takes them.
#pragma once
#include "platform/clock.h"
#include "platform/scripted_dialogs.h"
#include "platform/services.h"

struct TVirtuelleDienste {
  VirtualClock clock;
  ScriptedDialogs dialogs;
  FixedSystem system{','};
  MemoryClipboard clipboard;
  TServices services{&clock, &dialogs, &clipboard, &system};
};
