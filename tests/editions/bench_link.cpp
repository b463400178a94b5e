// The operator's bench of the scenario tests, built into this program too.
#include "scenarios/bench.cpp"
