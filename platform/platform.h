#pragma once
// The one header through which the program reaches the system: the real
// Win32 API on Windows, our own implementation of the same subset elsewhere.
#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// The wave output and the pads' types (their calls are loaded at run time).
#include <mmsystem.h>
#include <xinput.h>
#else
#include "platform/win32.h"
#endif
#include <GL/gl.h>
#include <GL/glu.h>
