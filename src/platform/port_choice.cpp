#include "platform/port_choice.h"

#include <fstream>

TPortWahl PortWahl(int argc, char** argv, const std::string& sStartVerzeichnis) {
  TPortWahl w;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) != "--port") continue;
    if (i + 1 >= argc || argv[i + 1][0] == '\0') {
      w.boOk = false;
      return w;
    }
    w.sPfad = argv[i + 1];
    return w;
  }
  std::ifstream in(sStartVerzeichnis + "/" + cPortDatei);
  std::string s;
  if (in && std::getline(in, s)) {
    if (!s.empty() && s.back() == '\r') s.pop_back();
    w.sPfad = s;
  }
  return w;
}
