// uda_walk's entry point: the shell's start-up and frame loop with the
// walk's record.
#include "walk/walk_program.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    return run_program(walk_program);
}
