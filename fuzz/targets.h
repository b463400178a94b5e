// Entry functions of the fuzz targets. Each takes arbitrary bytes, drives one
// reader of outside input with them and returns what went wrong: empty when
// every check held, else a short description. The libFuzzer mains abort on a
// non-empty result; the replay test (tests/robustness) reports it.
// Sanitizer findings (overflow, out of bounds, leaks) stop the process in both.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Bytes from the box into the protocol parser. The first byte seeds the read
// sizes; a read may fail now and then (the link is lost and found again), and
// the machine starts moves and stops in between, so that the replies meet a
// running move too.
std::string FuzzProtokoll(const uint8_t* pDaten, size_t iLaenge);

// A job text into the interpreter: the preview until its end, then a run on
// the machine with the tool-change prompts answered from the last bytes.
std::string FuzzJob(const uint8_t* pDaten, size_t iLaenge);

// A job file from another program, as the editor tab opens it: the bytes
// through the file decoding (the first byte picks the encoding chosen), the
// import, and the preview of the converted text, which must run to its end;
// every converted number fits the line reader's 32 bits, and a converted
// text needs no second conversion.
std::string FuzzImport(const uint8_t* pDaten, size_t iLaenge);

// A G-code job (the bytes after a "G21" line) through the reader, the preview
// and a run on the machine; every step must be finite and inside the travel.
std::string FuzzGcode(const uint8_t* pDaten, size_t iLaenge);

// A settings file into the settings reader; what it accepted must save and
// read back unchanged.
std::string FuzzEinstellungen(const uint8_t* pDaten, size_t iLaenge);

// A position file into the machine object's reader; what it accepted must
// save and read back unchanged.
std::string FuzzPosition(const uint8_t* pDaten, size_t iLaenge);
