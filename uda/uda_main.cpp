// uda's entry point: the shell's start-up and frame loop with uda's record.
#include "shell/frame_loop.h"
#include "uda/compose.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    return run_program(uda_program);
}
