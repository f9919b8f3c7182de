#pragma once
// The platform layer's interface for tests only (not part of the program,
// and not on Windows): record pauses instead of sleeping, make chosen calls
// fail, and cut writes short.
#include "platform/win32.h"

// While on, Sleep records its argument and returns at once.
void test_record_sleeps(bool on);
int test_sleep_count();
DWORD test_sleep_ms(int index);  // the index-th recorded pause, from 0
unsigned long long test_sleep_total();
void test_clear_sleeps();

// The nth next call (1 = the very next) of the named platform function fails
// as the real one would: e.g. test_fail_call("WriteFile", 3). Names are the
// Win32 names: RegisterClassA, CreateWindowExA, GetDC, ChoosePixelFormat,
// SetPixelFormat, wglCreateContext, wglMakeCurrent, CreateFileA, ReadFile,
// WriteFile, FlushFileBuffers, MoveFileExA.
void test_fail_call(const char *function_name, int nth);
inline void test_fail_next(const char *function_name) { test_fail_call(function_name, 1); }
// The same, the failing call reporting this error (e.g. ERROR_HANDLE_DISK_FULL
// from WriteFile, as when the disk fills up).
void test_fail_call_with(const char *function_name, int nth, DWORD error);

// The nth next call of the named function kills the process at once, as a
// kill -9 would at that moment, before the call does anything.
void test_kill_at_call(const char *function_name, int nth);

// File calls of every kind, counted together in the order they come:
// CreateFileA, ReadFile, WriteFile, FlushFileBuffers, CloseHandle,
// GetFileSize, GetFileAttributesA, GetFinalPathNameByHandleA, MoveFileExA,
// DeleteFileA, FindFirstFileA, FindNextFileA and FindClose. The nth next one
// fails as that function would (with its usual error, or the one given), or
// kills the process, so that a test can sweep n = 1, 2, ... over an
// operation until it runs without reaching the nth, and never names a call
// by its number. A closing call that fails still lets go of its handle.
void test_fail_file_call(int nth, DWORD error = 0);
void test_kill_at_file_call(int nth);
// The function whose call failed as test_fail_file_call asked, or null
// while that call has not come.
const char *test_failed_file_call();

// WriteFile writes at most this many bytes per call (0: no limit), as a
// platform may, so that callers must write the rest.
void test_short_writes(DWORD max_per_call);

// GetSystemMetrics(SM_CXSCREEN / SM_CYSCREEN) report this size (0, 0: the
// real display's).
void test_set_screen_size(int width, int height);

// LoadLibraryA fails for this module (e.g. "xinput1_4.dll") as where the
// system has none.
void test_hide_module(const char *module_name);

// Back to normal behaviour for everything above.
void test_reset_platform();

// Virtual pads plugged into the process (platform/test_pads.cpp), which
// XInputGetState reads as it reads real ones. Values are XInput's: buttons
// as XINPUT_GAMEPAD_* bits, sticks with y up, triggers 0-255. Returns the
// pad's number for the calls below, or -1 when none could be plugged in.
int test_plug_in_pad();
void test_pad_buttons(int pad, WORD buttons);
void test_pad_sticks(int pad, SHORT left_x, SHORT left_y, SHORT right_x, SHORT right_y);
void test_pad_triggers(int pad, BYTE left, BYTE right);
void test_unplug_pad(int pad);
// The motor speeds the pad was last asked for (0, 0 before any).
void test_pad_rumble(int pad, WORD *low, WORD *high);
