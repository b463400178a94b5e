// Fixed values of the simulated box, in one place.
#pragma once
#include <cstdint>

#include "platform/serial.h"

// Box clock: 12 MHz, so one microsecond of box time is 12 clock ticks.
constexpr uint64_t cBoxTakteProMikrosekunde = 12;

// Connector: twelve outputs (letters A..L / a..l) and five inputs.
constexpr int cBoxAusgangsPins = 12;
constexpr int cBoxEingangsPins = 5;
constexpr int cBoxAchsen = 4;

// Input byte: bit 6 always set, input pins 0..3 in bits 0..3, pin 4 in bit 5.
constexpr uint8_t cBoxEingangBasis = 0x40;

// Firmware version reported to "v" unless a test sets another (10 = "0a").
constexpr uint8_t cBoxStandardVersion = 0x0A;

// Time from a stop ("u" + count) until the box reports rest ("p"), in us.
constexpr uint64_t cBoxStopRuheMicros = 1000;

// Reply to a move command that the box refuses (malformed, zero divider,
// or sent while a move still runs). Not a reply the program expects, so it
// shows up as an unexpected reply instead of being lost silently.
constexpr char cBoxAntwortAbgelehnt = '?';

// The soft divider field of a move has two hex digits; the box accepts up to
// four (a longer field would let 65536 x interrupts overflow 64 bits).
constexpr int cBoxSoftTeilerMinStellen = 2;
constexpr int cBoxSoftTeilerMaxStellen = 4;

// Axis letter of an entry that does not move.
constexpr char cBoxKeinKanal = 'M';
