// Which serial device the programs connect to: the automatic search of the
// driver's list by default; a path given with --port PATH, or else the first
// line of port.cfg in the start directory, connects to that device instead.
// port.cfg is a file of its own so that the settings file's fixed line layout,
// which every edition reads, stays as it is.
#pragma once
#include <string>

constexpr const char* cPortDatei = "port.cfg";

struct TPortWahl {
  bool boOk = true;     // false: --port without a path (usage error)
  std::string sPfad;    // empty: the automatic search
};

TPortWahl PortWahl(int argc, char** argv, const std::string& sStartVerzeichnis);
