// uda_walk's entry point: the shell's start-up and frame loop with the
// walk's record.
#include "shell/frame_loop.h"
#include "walk/walk_loop.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    return run_program(walk_program);
}
