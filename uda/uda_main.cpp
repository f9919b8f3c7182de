// uda's entry point: the shell's start-up and frame loop with uda's record.
#include "uda/uda_program.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    return run_program(uda_program);
}
