// The job's remaining time, from the move planner's own timing: the rest of
// the job runs on a copy of the interpreter against a machine that only
// counts (positions in motor steps, backlash sides, relays), and every step is
// planned exactly as the move layer plans it for the box: interrupts, ramps
// slowing short moves, backlash moves, drilling strokes, timed waits.
//
// Not in it, because no plan can know them: the operator's time at a tool
// change prompt and the tool change itself (parking, measuring on the
// sensor), and searches that end on an input. Tool changes are counted and
// shown beside the time instead.
#pragma once
#include <cstdint>
#include <optional>

#include "job/program.h"
#include "machine/machine.h"

struct TJobVorhersage {
  double reSekunden = 0;  // box time of the rest of the job
  int iWerkzeugwechsel = 0;
};

// The step the chain is about to start, when the interpreter has already
// handed it out.
struct TErsterSchritt {
  TPunkt areZiel{};
  TBewegart iArt = cfertig;
};

// The rest of the job from where oJetzt stands, on the machine as it is now.
TJobVorhersage JobVorhersage(const TFraesprogramm& oJetzt, TMachine& m, IJobHost& host, TServices& services,
                             const std::optional<TErsterSchritt>& erster = std::nullopt);

// Speed code of each step kind (the table of the chain); 0 for cfertig.
uint8_t byTempoFuerSchritt(TBewegart iArt);

// "1:02:03" for 3723 s.
std::string sZeitText(double reSekunden);
