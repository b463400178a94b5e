// The demo: a working directory with a ready configuration for the simulated
// box and a few small jobs, so that homing, jogging, tool measuring, loading,
// emulating and running work at once.
#pragma once
#include <string>

class TBoxSim;

// Settings file of the demo: the box's default wiring (all four axes, the
// three reference switches, the tool-length sensor, the start key, spindle and
// coolant relays), spindle and coolant by software, homing Z first.
std::string sDemoKonfiguration();

// Writes config.cfg when the directory has none, and each demo job that is
// not there yet. False with a reason when the directory cannot be written.
bool boBereiteDemoVor(const std::string& sVerzeichnis, std::string& sFehler);

// Names of the demo jobs shipped with the program.
const char* const* asDemoJobs();

// The simulated machine behind the box: wired as the directory's config.cfg
// says, switches and sensor a short way from where the axes start.
void StelleDemoBoxEin(TBoxSim& box, const std::string& sVerzeichnis);
