// Stand-in until the platform layer lands: every call fails.
#include "platform/testing.h"
extern "C" {}
HMODULE GetModuleHandleA(LPCSTR) { return nullptr; }
LRESULT DefWindowProcA(HWND, UINT, WPARAM, LPARAM) { return 0; }
void Sleep(DWORD) {}
