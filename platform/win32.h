/*
 * Declares the interface between the program and its platform layer: handles, structures,
 * constants and functions for windowing, messages, files, sound and pads. A program registers a
 * WNDCLASSA, creates a window of that class, and then gets messages in its WNDPROC, some sent
 * directly from inside calls such as ShowWindow and some through the queue that PeekMessageA and
 * DispatchMessageA serve. Failing calls generally leave a code for GetLastError, except the
 * waveOut calls, which return their MMRESULT. Structure layouts and constant values are shared by
 * caller and implementation, so both sides must be rebuilt together when one changes.
 */
#pragma once
// The Win32 subset that the program calls, for systems other than Windows.
// Declarations follow the Windows headers' names, types and values; the
// implementation (platform/*.cpp) runs over SDL2, Xlib and POSIX.
// Only what the program uses is declared here.

#include <cstdarg>
#include <cstdint>

// ---- basic types -----------------------------------------------------------
typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
// Fixed at 32 bits because unsigned long is 64 bits wide on 64-bit Linux, which would change the
// layout of the structures below. LONG is fixed for the same reason.
typedef uint32_t DWORD;
typedef unsigned int UINT;
typedef int32_t LONG;
typedef short SHORT;
typedef WORD ATOM;
// As wide as a pointer because messages carry window handles in it: WM_SETFOCUS and WM_KILLFOCUS
// pass the other window here, and WM_ACTIVATE passes one in LPARAM.
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef void *LPVOID;
typedef const void *LPCVOID;
typedef char *LPSTR;
typedef const char *LPCSTR;
typedef DWORD *LPDWORD;

#define WINAPI
#define CALLBACK

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Handles are opaque pointers of distinct types, as with STRICT on Windows.
struct HWND__;
struct HDC__;
struct HGLRC__;
struct HINSTANCE__;
struct HICON__;
struct HCURSOR__;
struct HBRUSH__;
struct HMENU__;
// The value is a window's slot number plus one, from 1 to 16, cast to a pointer. It must never be
// dereferenced, and a slot's handle comes back into use when a later window takes that slot.
typedef HWND__ *HWND;
typedef HDC__ *HDC;
typedef HGLRC__ *HGLRC;
typedef HINSTANCE__ *HINSTANCE;
typedef HINSTANCE HMODULE;
typedef HICON__ *HICON;
// Points at an entry of the layer's cursor table, and the class cursor is cast back to that entry
// when a window is made. A class may therefore hold only null or what LoadCursorA returned.
typedef HCURSOR__ *HCURSOR;
typedef HBRUSH__ *HBRUSH;
typedef HMENU__ *HMENU;
typedef void *HANDLE;

// All bits set, not null, so a failed CreateFileA or FindFirstFileA passes a plain null test.
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)

// The result is unsigned. A signed coordinate must be cast to SHORT before use: the low word of
// 0x0001FFFB is 65531, which as a SHORT is -5.
#define LOWORD(l) ((WORD)(((uintptr_t)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((uintptr_t)(l)) >> 16) & 0xffff))
// The second value is widened to DWORD before the shift, since a WORD would promote to int and
// overflow from 0x8000 up. A size of 640 by 480 packs to 0x01E00280. The result is signed, so cast
// it to DWORD before widening it to WPARAM, or a set top bit spreads into the upper half.
#define MAKELONG(a, b) ((LONG)(((WORD)(((uintptr_t)(a)) & 0xffff)) | ((DWORD)((WORD)(((uintptr_t)(b)) & 0xffff))) << 16))
// Carries a number in a pointer. Values below 0x10000 are taken for numbers and not for strings,
// so code given a name must compare the pointer's value before reading through it.
#define MAKEINTRESOURCEA(i) ((LPSTR)((uintptr_t)((WORD)(i))))

// ---- structures ------------------------------------------------------------
struct POINT {
    LONG x;
    LONG y;
};
typedef POINT *LPPOINT;

// The right and bottom edges lie just outside the area, so a size is a plain difference: {100, 50,
// 740, 530} is 640 by 480.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
typedef RECT *LPRECT;

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    // The high half comes first, so the pair cannot be read in place as one 64-bit number on a
    // little-endian machine. Shift the high half up by 32 and add the low one: high 1 and low 0
    // make 4 GiB.
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    char cFileName[260];
    char cAlternateFileName[14];
};
typedef WIN32_FIND_DATAA *LPWIN32_FIND_DATAA;

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
typedef MSG *LPMSG;

// May be called from inside window calls, and may destroy its window there, which is why the layer
// looks the window up again after sending. The return value counts during creation: 0 from
// WM_NCCREATE or -1 from WM_CREATE refuses the window.
typedef LRESULT(CALLBACK *WNDPROC)(HWND, UINT, WPARAM, LPARAM);

struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    // Must be a string of 1 to 256 characters; an atom is refused here, though CreateWindowExA
    // accepts one. RegisterClassA copies it, so the caller's buffer need not outlive the call.
    LPCSTR lpszClassName;
};

struct PIXELFORMATDESCRIPTOR {
    WORD nSize;
    WORD nVersion;
    DWORD dwFlags;
    BYTE iPixelType;
    BYTE cColorBits;
    BYTE cRedBits;
    BYTE cRedShift;
    BYTE cGreenBits;
    BYTE cGreenShift;
    BYTE cBlueBits;
    BYTE cBlueShift;
    BYTE cAlphaBits;
    BYTE cAlphaShift;
    BYTE cAccumBits;
    BYTE cAccumRedBits;
    BYTE cAccumGreenBits;
    BYTE cAccumBlueBits;
    BYTE cAccumAlphaBits;
    BYTE cDepthBits;
    BYTE cStencilBits;
    BYTE cAuxBuffers;
    BYTE iLayerType;
    BYTE bReserved;
    DWORD dwLayerMask;
    DWORD dwVisibleMask;
    DWORD dwDamageMask;
};
// Eight bytes up to dwFlags, twenty single bytes and three DWORDs make 40 with no padding. A field
// added or widened breaks the sum.
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "the descriptor is 40 bytes, as on Windows");

struct SECURITY_ATTRIBUTES;
typedef SECURITY_ATTRIBUTES *LPSECURITY_ATTRIBUTES;
struct OVERLAPPED;
typedef OVERLAPPED *LPOVERLAPPED;

// ---- messages ----------------------------------------------------------------
#define WM_CREATE 0x0001
// Sent by DestroyWindow while the handle still works, after the window has lost activation and
// focus. WM_NCDESTROY follows, and then the record is cleared.
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
// The client size is packed in lParam, width in the low word and height in the high word. The
// first ShowWindow sends it before activating the window.
#define WM_SIZE 0x0005
// The low word of wParam is WA_ACTIVE or WA_INACTIVE and the high word is nonzero when the window
// is minimised, so comparing the whole wParam with WA_INACTIVE misses a minimised window.
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_CLOSE 0x0010
// Can arrive without WM_CLOSE or WM_DESTROY before it: when another X client destroys the window,
// the layer posts the quit directly.
#define WM_QUIT 0x0012
#define WM_SHOWWINDOW 0x0018
// This and WM_CREATE come with lParam 0, so a handler must not look for creation data through it.
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_SYSCOMMAND 0x0112
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MOUSEWHEEL 0x020A
// One notch of the wheel. The high word of wParam holds the signed turn, so 0xFF88 is -120, one
// notch towards the user.
#define WHEEL_DELTA 120

// Buttons and keys held, in wParam of mouse messages.
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1

#define SC_CLOSE 0xF060
#define SC_SCREENSAVE 0xF140
#define SC_MONITORPOWER 0xF170

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

// ShowWindow singles out only this value; every other command shows, raises and activates the
// window.
#define SW_HIDE 0
#define SW_SHOW 5

// ---- virtual keys ----------------------------------------------------------------
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
// '0'..'9' are 0x30..0x39 and 'A'..'Z' are 0x41..0x5A, as their ASCII codes.
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_OEM_1 0xBA
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE

// ---- classes, windows, system metrics ------------------------------------------
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_OWNDC 0x0020

#define WS_POPUP 0x80000000u
// Windows are made hidden. With this bit, CreateWindowExA calls ShowWindow after the creation
// messages, so WM_SIZE and the activation messages reach the procedure before the handle is
// returned to the caller.
#define WS_VISIBLE 0x10000000u
#define WS_CLIPSIBLINGS 0x04000000u
#define WS_CLIPCHILDREN 0x02000000u
#define WS_EX_WINDOWEDGE 0x00000100u
#define WS_EX_APPWINDOW 0x00040000u

#define IDI_WINLOGO MAKEINTRESOURCEA(32517)
// LoadCursorA matches these numbers against the layer's cursor table, so a new IDC_ constant needs
// an entry there too, or the load returns null.
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_CROSS MAKEINTRESOURCEA(32515)

// GetSystemMetrics answers for these two indices and returns 0 for others, as it also does when no
// display can be opened.
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1

// ---- monitors, and placing a window on one ---------------------------------------
struct HMONITOR__;
typedef HMONITOR__ *HMONITOR;

struct MONITORINFO {
    DWORD cbSize;
    RECT rcMonitor;  // the whole monitor, in screen coordinates
    RECT rcWork;     // the part of it that panels and task bars leave
    DWORD dwFlags;
};
typedef MONITORINFO *LPMONITORINFO;

#define MONITOR_DEFAULTTONULL 0x00000000
#define MONITOR_DEFAULTTOPRIMARY 0x00000001
#define MONITOR_DEFAULTTONEAREST 0x00000002
#define MONITORINFOF_PRIMARY 0x00000001

// The null handle, so SetWindowPos given null for insert_after raises the window unless
// SWP_NOZORDER is set.
#define HWND_TOP ((HWND)0)
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
// Carried out through ShowWindow, which activates the window, so SetWindowPos acts on it only when
// SWP_NOACTIVATE is absent.
#define SWP_SHOWWINDOW 0x0040
#define SWP_NOOWNERZORDER 0x0200

HMONITOR MonitorFromWindow(HWND window, DWORD flags);
HMONITOR MonitorFromPoint(POINT point, DWORD flags);
BOOL GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info);
BOOL SetWindowPos(HWND window, HWND insert_after, int x, int y, int width, int height, UINT flags);

// ---- pixel formats -------------------------------------------------------------
#define PFD_DOUBLEBUFFER 0x00000001
#define PFD_DRAW_TO_WINDOW 0x00000004
#define PFD_SUPPORT_OPENGL 0x00000020
#define PFD_TYPE_RGBA 0
#define PFD_MAIN_PLANE 0

// ---- files ---------------------------------------------------------------------
#define FILE_READ_DATA 0x0001
#define FILE_WRITE_DATA 0x0002
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define FILE_SHARE_DELETE 0x00000004
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_ATTRIBUTE_REPARSE_POINT 0x00000400
#define FILE_FLAG_OPEN_REPARSE_POINT 0x00200000
#define FILE_FLAG_BACKUP_SEMANTICS 0x02000000
#define FILE_NAME_NORMALIZED 0x0
#define VOLUME_NAME_DOS 0x0
// Test for this before any attribute bit: with all bits set, a failed query would otherwise look
// like a directory.
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)
// Also a possible low half of a real size, so when the high half is requested only GetLastError
// tells the two apart.
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)
#define MAX_PATH 260
#define MOVEFILE_REPLACE_EXISTING 0x00000001
#define MOVEFILE_WRITE_THROUGH 0x00000008

// ---- errors --------------------------------------------------------------------
#define ERROR_SUCCESS 0
#define ERROR_INVALID_FUNCTION 1
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_TOO_MANY_OPEN_FILES 4
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_NOT_SAME_DEVICE 17
#define ERROR_NO_MORE_FILES 18
#define ERROR_WRITE_FAULT 29
#define ERROR_READ_FAULT 30
#define ERROR_GEN_FAILURE 31
#define ERROR_SHARING_VIOLATION 32
#define ERROR_NOT_SUPPORTED 50
#define ERROR_HANDLE_DISK_FULL 39
#define ERROR_DISK_FULL 112
#define ERROR_FILE_EXISTS 80
#define ERROR_INVALID_PARAMETER 87
#define ERROR_INSUFFICIENT_BUFFER 122
#define ERROR_MOD_NOT_FOUND 126
#define ERROR_ALREADY_EXISTS 183
#define ERROR_FILENAME_EXCED_RANGE 206
#define ERROR_MR_MID_NOT_FOUND 317
#define ERROR_INVALID_WINDOW_HANDLE 1400
#define ERROR_CANNOT_FIND_WND_CLASS 1407
#define ERROR_CLASS_ALREADY_EXISTS 1410
#define ERROR_CLASS_DOES_NOT_EXIST 1411
#define ERROR_CLASS_HAS_WINDOWS 1412
#define ERROR_INVALID_MONITOR_HANDLE 1461
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814
#define ERROR_CANT_ACCESS_FILE 1920
#define ERROR_CANT_RESOLVE_FILENAME 1921
#define ERROR_INVALID_PIXEL_FORMAT 2000
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000

// ---- USER32 --------------------------------------------------------------------
HMODULE GetModuleHandleA(LPCSTR module_name);
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
// Returns 0xC000 plus the class's slot, or 0 on failure. Names differing only in case count as the
// same class, and there is room for 32.
ATOM RegisterClassA(const WNDCLASSA *wc);
BOOL UnregisterClassA(LPCSTR class_name, HINSTANCE instance);
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD ex_style);
int GetSystemMetrics(int index);
HWND CreateWindowExA(DWORD ex_style, LPCSTR class_name, LPCSTR window_name, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
// A second call from within WM_DESTROY returns TRUE and does nothing more. Messages still queued
// for the window are removed, so none reaches a later window in the same slot.
BOOL DestroyWindow(HWND window);
BOOL ShowWindow(HWND window, int show_command);
BOOL SetForegroundWindow(HWND window);
// Null means either that no window had the focus or that the handle was invalid; only the second
// sets an error.
HWND SetFocus(HWND window);
// TRUE means that the move was requested, not granted, as a window manager may place the window
// elsewhere. Read the outcome with GetWindowRect. Sizes below 1 are raised to 1.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL GetWindowRect(HWND window, LPRECT rect);
BOOL GetCursorPos(LPPOINT point);
// Moves a counter that starts at 0, and the cursor is visible while it is 0 or more. Two hides
// give -2 and need two shows to undo.
int ShowCursor(BOOL show);
SHORT GetAsyncKeyState(int virtual_key);
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);

BOOL PeekMessageA(LPMSG msg, HWND window, UINT filter_min, UINT filter_max, UINT remove);
BOOL TranslateMessage(const MSG *msg);
LRESULT DispatchMessageA(const MSG *msg);
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exit_code);

// ---- GDI32 and WGL -------------------------------------------------------------
int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR *pfd);
BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR *pfd);
BOOL SwapBuffers(HDC dc);
HGLRC wglCreateContext(HDC dc);
BOOL wglMakeCurrent(HDC dc, HGLRC context);
BOOL wglDeleteContext(HGLRC context);

// ---- KERNEL32 ------------------------------------------------------------------
HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD share_mode, LPSECURITY_ATTRIBUTES security,
                   DWORD disposition, DWORD flags, HANDLE template_file);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD to_read, LPDWORD read, LPOVERLAPPED overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD to_write, LPDWORD written, LPOVERLAPPED overlapped);
BOOL FlushFileBuffers(HANDLE file);
BOOL CloseHandle(HANDLE object);
BOOL DeleteFileA(LPCSTR path);
BOOL MoveFileExA(LPCSTR existing, LPCSTR replacement, DWORD flags);
DWORD GetFileAttributesA(LPCSTR path);
DWORD GetFileSize(HANDLE file, LPDWORD size_high);
DWORD GetFinalPathNameByHandleA(HANDLE file, LPSTR path, DWORD size, DWORD flags);
HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA found);
BOOL FindNextFileA(HANDLE search, LPWIN32_FIND_DATAA found);
// Search handles are closed here, not with CloseHandle.
BOOL FindClose(HANDLE search);
DWORD GetCurrentProcessId(void);
void Sleep(DWORD milliseconds);
void OutputDebugStringA(LPCSTR text);
DWORD GetLastError(void);
void SetLastError(DWORD error);
DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD message_id, DWORD language_id, LPSTR buffer, DWORD size,
                     va_list *arguments);

// ---- sound and pads: WINMM's wave output, modules, XInput ----------------------
// The wave calls play PCM through the system's sound device (SDL's audio
// here); the pads' calls are found at run time in an XInput module, as on
// Windows, so the program starts where there is none.
typedef uintptr_t DWORD_PTR;
typedef UINT MMRESULT;
struct HWAVEOUT__;
typedef HWAVEOUT__ *HWAVEOUT;
typedef HWAVEOUT *LPHWAVEOUT;

// Byte-packed, as the system's own: 18 bytes.
#pragma pack(push, 1)
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    // For PCM this is nSamplesPerSec times nBlockAlign, and nBlockAlign is channels times bits
    // over 8: 16-bit stereo at 44100 Hz has blocks of 4 bytes and 176400 bytes a second.
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
#pragma pack(pop)
// Without the packing, the DWORDs' alignment would round the size up to 20.
static_assert(sizeof(WAVEFORMATEX) == 18, "WAVEFORMATEX is 18 bytes, as on Windows");
typedef const WAVEFORMATEX *LPCWAVEFORMATEX;

// The header and its buffer must stay in place from waveOutWrite until WHDR_DONE is set. Prepare
// the header before writing it, and unprepare it before freeing the buffer.
struct WAVEHDR {
    LPSTR lpData;
    DWORD dwBufferLength;
    DWORD dwBytesRecorded;
    DWORD_PTR dwUser;
    DWORD dwFlags;
    DWORD dwLoops;
    WAVEHDR *lpNext;
    DWORD_PTR reserved;
};
typedef WAVEHDR *LPWAVEHDR;

#define WAVE_FORMAT_PCM 1
#define WAVE_MAPPER ((UINT)-1)
#define WAVE_FORMAT_QUERY 0x0001
#define CALLBACK_NULL 0x00000000

#define WHDR_DONE 0x00000001
#define WHDR_PREPARED 0x00000002
#define WHDR_INQUEUE 0x00000010

#define MMSYSERR_NOERROR 0
#define MMSYSERR_ERROR 1
#define MMSYSERR_BADDEVICEID 2
#define MMSYSERR_ALLOCATED 4
#define MMSYSERR_INVALHANDLE 5
#define MMSYSERR_NODRIVER 6
#define MMSYSERR_NOMEM 7
#define MMSYSERR_NOTSUPPORTED 8
#define MMSYSERR_INVALFLAG 10
#define MMSYSERR_INVALPARAM 11
#define WAVERR_BADFORMAT 32
#define WAVERR_STILLPLAYING 33
#define WAVERR_UNPREPARED 34

MMRESULT waveOutOpen(LPHWAVEOUT wave_out, UINT device, LPCWAVEFORMATEX format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags);
MMRESULT waveOutPrepareHeader(HWAVEOUT wave_out, LPWAVEHDR header, UINT header_size);
MMRESULT waveOutWrite(HWAVEOUT wave_out, LPWAVEHDR header, UINT header_size);
MMRESULT waveOutUnprepareHeader(HWAVEOUT wave_out, LPWAVEHDR header, UINT header_size);
// Stops playback and hands queued buffers back as done; call it before unpreparing or closing,
// which otherwise can fail with WAVERR_STILLPLAYING.
MMRESULT waveOutReset(HWAVEOUT wave_out);
MMRESULT waveOutClose(HWAVEOUT wave_out);

// A module's functions, found by name; what they are is the caller's to know.
typedef intptr_t(WINAPI *FARPROC)();
HMODULE LoadLibraryA(LPCSTR file_name);
// Cast the result to the function's real signature before calling it, and do not call it after
// FreeLibrary has unloaded the module.
FARPROC GetProcAddress(HMODULE module, LPCSTR proc_name);
BOOL FreeLibrary(HMODULE module);
#define ERROR_PROC_NOT_FOUND 127
#define ERROR_BAD_ARGUMENTS 160
#define ERROR_DEVICE_NOT_CONNECTED 1167

// XInput's state of one pad; the calls themselves, XInputGetState and
// XInputSetState, come from GetProcAddress.
struct XINPUT_GAMEPAD {
    WORD wButtons;
    BYTE bLeftTrigger;
    BYTE bRightTrigger;
    // Runs from -32768 to 32767, so negate it as an int: 32768 does not fit in a SHORT.
    SHORT sThumbLX;
    SHORT sThumbLY;
    SHORT sThumbRX;
    SHORT sThumbRY;
};
struct XINPUT_STATE {
    DWORD dwPacketNumber;
    XINPUT_GAMEPAD Gamepad;
};
struct XINPUT_VIBRATION {
    WORD wLeftMotorSpeed;   // the low-frequency motor
    WORD wRightMotorSpeed;  // the high-frequency motor
};
#define XUSER_MAX_COUNT 4
#define XINPUT_GAMEPAD_DPAD_UP 0x0001
#define XINPUT_GAMEPAD_DPAD_DOWN 0x0002
#define XINPUT_GAMEPAD_DPAD_LEFT 0x0004
#define XINPUT_GAMEPAD_DPAD_RIGHT 0x0008
#define XINPUT_GAMEPAD_START 0x0010
#define XINPUT_GAMEPAD_BACK 0x0020
#define XINPUT_GAMEPAD_LEFT_THUMB 0x0040
#define XINPUT_GAMEPAD_RIGHT_THUMB 0x0080
#define XINPUT_GAMEPAD_LEFT_SHOULDER 0x0100
#define XINPUT_GAMEPAD_RIGHT_SHOULDER 0x0200
#define XINPUT_GAMEPAD_A 0x1000
#define XINPUT_GAMEPAD_B 0x2000
#define XINPUT_GAMEPAD_X 0x4000
#define XINPUT_GAMEPAD_Y 0x8000
// In the raw units of the thumb fields: 7849 of 32767 is about 24% of the travel. The trigger
// threshold below is on the triggers' 0 to 255 scale.
#define XINPUT_GAMEPAD_LEFT_THUMB_DEADZONE 7849
#define XINPUT_GAMEPAD_RIGHT_THUMB_DEADZONE 8689
#define XINPUT_GAMEPAD_TRIGGER_THRESHOLD 30

// The program's entry point, called by the layer's main().
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show_command);
