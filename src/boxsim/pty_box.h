// The simulated box on a pseudo-terminal: the slave side looks like the box's
// serial port, with the box's identification baud rate readable by TCGETS2.
// Kept apart because the kernel's termios2 header clashes with <termios.h>.
#pragma once
#include <cstdint>
#include <string>

struct TPtyBox {
  int iMaster = -1;
  int iSlave = -1;  // held open by the tool, so the pty outlives a client's close
  std::string sSlavePfad;
};

// Opens a master, unlocks the slave, opens it too and sets it raw (8N1, no
// echo, no line editing) with lwBaud as input and output rate (BOTHER).
bool boOeffnePty(uint32_t lwBaud, TPtyBox& pty);
void SchliessePty(TPtyBox& pty);

// Output baud rate of an open terminal as TCGETS2 reports it (c_ospeed).
bool boLiesBaudRate(int iFd, uint32_t& lwBaud);
