// The program's entry point on systems other than Windows.
#include "platform/platform.h"

#include <SDL.h>

int main()
{
    static char command_line[] = "";
    int code = WinMain(GetModuleHandleA(nullptr), nullptr, command_line, SW_SHOW);
    SDL_Quit();
    return code;
}
