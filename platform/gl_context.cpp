// Device contexts, the pixel format and OpenGL contexts over SDL's GL
// support. Every window has its own device context (as with CS_OWNDC), whose
// handle carries the window's slot.
#include "platform/layer_internal.h"

#include <SDL.h>

// The one pixel format this layer offers: RGBA, 8 bits a channel, a depth
// buffer, double buffered (fixed when the window is made).
static const int the_format = 1;

// A record with used false is a free slot, which is how the zeroed static table starts out and how
// wglDeleteContext leaves an entry.
struct context_record {
    bool used;
    SDL_GLContext context;
    // Kept per context because SDL sets the interval on whichever context is current, so it has to
    // wait for the first wglMakeCurrent.
    bool swap_interval_set;
};

static const int max_contexts = 16;
// Sixteen contexts can exist at once; a seventeenth wglCreateContext fails until one is deleted.
static context_record contexts[max_contexts];
// The context last bound through wglMakeCurrent, or null. wglCreateContext leaves it alone because
// it puts SDL's binding back.
static HGLRC current_context = nullptr;

// A device context is the window handle's own value under another type, so GetDC allocates nothing
// and ReleaseDC has nothing to free.
static HWND window_of(HDC dc) { return reinterpret_cast<HWND>(dc); }

// Compares handle values against the slots in use, so an unknown or deleted handle gives null
// without being dereferenced.
static context_record *record_of(HGLRC context)
{
    if (context == nullptr)
        return nullptr;
    for (context_record &c : contexts)
        if (c.used && reinterpret_cast<HGLRC>(c.context) == context)
            return &c;
    return nullptr;
}

HDC GetDC(HWND window)
{
    if (layer_call_fails(call_GetDC)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (layer_sdl_window(window) == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return reinterpret_cast<HDC>(window);
}

int ReleaseDC(HWND window, HDC dc)
{
    return layer_sdl_window(window) != nullptr && window_of(dc) == window ? 1 : 0;
}

int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR *pfd)
{
    if (layer_call_fails(call_ChoosePixelFormat)) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return 0;
    }
    if (layer_sdl_window(window_of(dc)) == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // Both flags must be present: a descriptor with only one of them leaves the masked value
    // unequal to needed and is refused. Apart from the pixel type, no other field is looked at.
    const DWORD needed = PFD_SUPPORT_OPENGL | PFD_DRAW_TO_WINDOW;
    if (pfd == nullptr || (pfd->dwFlags & needed) != needed || pfd->iPixelType != PFD_TYPE_RGBA) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return 0;
    }
    return the_format;
}

BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR *)
{
    if (layer_call_fails(call_SetPixelFormat)) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return FALSE;
    }
    HWND window = window_of(dc);
    if (layer_sdl_window(window) == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Zero means no format yet. With 0 or 1 stored, a request for 1 succeeds; a request for 2
    // fails either way.
    int current = layer_pixel_format(window);
    // A window's format is set once; only the same format again is accepted.
    if (format != the_format || (current != 0 && current != format)) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return FALSE;
    }
    layer_set_pixel_format(window, format);
    return TRUE;
}

HGLRC wglCreateContext(HDC dc)
{
    if (layer_call_fails(call_wglCreateContext)) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return nullptr;
    }
    HWND window = window_of(dc);
    SDL_Window *sdl = layer_sdl_window(window);
    if (sdl == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // SetPixelFormat has to come before this call for the same window.
    if (layer_pixel_format(window) == 0) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return nullptr;
    }
    // The slot is found before SDL creates anything, so a full table fails with nothing to undo.
    context_record *slot = nullptr;
    for (context_record &c : contexts)
        if (!c.used && slot == nullptr)
            slot = &c;
    if (slot == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // SDL makes a new context current; WGL does not, so the old binding comes back.
    SDL_Window *previous_window = SDL_GL_GetCurrentWindow();
    // Read before the creation, which replaces the binding. If nothing was current both values are
    // null, and the later call simply unbinds the new context.
    SDL_GLContext previous_context = SDL_GL_GetCurrentContext();
    SDL_GLContext context = SDL_GL_CreateContext(sdl);
    if (context == nullptr) {
        layer_fail(layer_error_context, "cannot create the OpenGL context: %s", SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(previous_window, previous_context);
    *slot = context_record{true, context, false};
    return reinterpret_cast<HGLRC>(context);
}

BOOL wglMakeCurrent(HDC dc, HGLRC context)
{
    if (layer_call_fails(call_wglMakeCurrent)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // A null context releases the binding; dc is not checked, and the call succeeds even when
    // nothing was current.
    if (context == nullptr) {
        if (current_context != nullptr)
            SDL_GL_MakeCurrent(nullptr, nullptr);
        current_context = nullptr;
        return TRUE;
    }
    context_record *record = record_of(context);
    SDL_Window *sdl = layer_sdl_window(window_of(dc));
    if (record == nullptr || sdl == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (SDL_GL_MakeCurrent(sdl, record->context) != 0) {
        layer_fail(layer_error_make_current, "cannot make the OpenGL context current: %s", SDL_GetError());
        return FALSE;
    }
    // Updated only once SDL has agreed, so a failed call leaves the earlier value.
    current_context = context;
    // No waiting for the display's refresh: the frame loop paces itself.
    if (!record->swap_interval_set) {
        SDL_GL_SetSwapInterval(0);
        record->swap_interval_set = true;
    }
    return TRUE;
}

BOOL wglDeleteContext(HGLRC context)
{
    context_record *record = record_of(context);
    if (record == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Unbound first, so that current_context never keeps the handle of a deleted context.
    if (current_context == context) {
        SDL_GL_MakeCurrent(nullptr, nullptr);
        current_context = nullptr;
    }
    SDL_GL_DeleteContext(record->context);
    *record = context_record{};
    return TRUE;
}

BOOL SwapBuffers(HDC dc)
{
    SDL_Window *sdl = layer_sdl_window(window_of(dc));
    if (sdl == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    SDL_GL_SwapWindow(sdl);
    // Ends the frame for the input code too: GetCursorPos may then ask the X server for the
    // pointer once more.
    layer_new_frame();
    return TRUE;
}
