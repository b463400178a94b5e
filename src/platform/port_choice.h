// Which serial device the programs connect to: the automatic search of the
// driver's list by default; a path given with --port PATH, or else the first
// line of port.cfg in the start directory, connects to that device instead.
// port.cfg is a file of its own so that the settings file's fixed line layout,
// which every edition reads, stays as it is; the settings tab shows and sets it.
#pragma once
#include <string>

#include "platform/file_io.h"

constexpr const char* cPortDatei = "port.cfg";

struct TPortWahl {
  bool boOk = true;             // false: --port without a path (usage error)
  std::string sPfad;            // empty: the automatic search
  bool boKommandozeile = false; // sPfad is the command line's: it holds for the run
};

TPortWahl PortWahl(int argc, char** argv, const std::string& sStartVerzeichnis);

// The setting: the first line of port.cfg (empty when there is none). Only a
// regular file is read, so a FIFO put there cannot stop the start.
std::string sPortEinstellung(const std::string& sStartVerzeichnis);
// Writes the setting as port.cfg's one line with the safe save; an empty path
// writes an empty file (the automatic search).
TSpeichern iSpeicherePortEinstellung(const std::string& sStartVerzeichnis, const std::string& sPfad);
// A typed or pasted path as the setting keeps it: its first line, without the
// blanks around it.
std::string sPortPfadBereinigt(const std::string& s);
