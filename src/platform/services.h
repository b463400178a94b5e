// The services the core reaches the platform through. The programs fill it with
// the real backends; tests with virtual and scripted ones.
#pragma once
#include <string>

#include "platform/clock.h"
#include "platform/dialogs.h"

class IClipboard {
 public:
  virtual ~IClipboard() = default;
  virtual std::string GetText() = 0;
  virtual void SetText(const std::string& s) = 0;
};

// The system locale facts and the wait cursor.
class ISystem {
 public:
  virtual ~ISystem() = default;
  // Decimal separator of the operating system's locale (',' on a German system).
  virtual char DecimalSeparator() = 0;
  virtual void SetWaitCursor(bool boWait) = 0;
  // Handles the window's pending events in the middle of a long operation, so
  // that it keeps painting and answering (the form takes no input meanwhile).
  // Nothing to do without a window.
  virtual void ProcessEvents() {}
};

struct TServices {
  IClock* clock = nullptr;
  IDialogs* dialogs = nullptr;
  IClipboard* clipboard = nullptr;
  ISystem* system = nullptr;
};
