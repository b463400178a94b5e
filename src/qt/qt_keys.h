// Qt keys, modifiers and mouse buttons in the control model's terms.
#pragma once
#include <Qt>

#include "platform/controls.h"

class QKeyEvent;

// Virtual-key code of a key event, 0 for keys the program has no code for. Keypad
// digits, plus and minus give the keypad codes (with Num Lock off the keypad sends
// Home, Up, ... and those map to the ordinary codes, as on the original system).
Word VirtualKeyOf(const QKeyEvent& e);
Word VirtualKeyOf(int iQtKey, Qt::KeyboardModifiers m);
TShiftState ShiftStateOf(Qt::KeyboardModifiers m, Qt::MouseButtons b = Qt::NoButton);
TMouseButton MouseButtonOf(Qt::MouseButton b);
