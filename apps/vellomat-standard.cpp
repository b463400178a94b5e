// The standard (three axes) edition: the main window on the box at the USB serial port.
#include "resources/program_main.h"

int main(int argc, char** argv) { return EditionMain(TEdition::Standard, argc, argv); }
