// Ending the program (see program_exit.h).
#include "app/program_exit.h"

void EndProgram(int16_t code) { throw ProgramExit{static_cast<uint8_t>(code)}; }
