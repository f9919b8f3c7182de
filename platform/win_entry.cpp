// On Windows the system calls WinMain itself; this unit only makes sure the
// program's entry point is linked from the library.
#include "platform/platform.h"
