// The keyboard layout in force: which virtual key an X key code stands for
// and which character it types, by the keymap and the layout (XKB group)
// of the moment, as Windows maps scan codes through the active layout. The
// keymap is read from the server again whenever it says the mapping
// changed (a new keymap, or a changed mapping of some keys); the group
// comes with each key event, or from the server's state notifications for
// the raw events that carry none.
#include "platform/layer_internal.h"

#include <SDL.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// The typographic symbols (dashes, quotes) and the hooked f too.
#define XK_PUBLISHING
#define XK_TECHNICAL
#include <X11/keysym.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <xkbcommon/xkbcommon-compose.h>

// ---- virtual keys ----------------------------------------------------------------

// Each row stands for `run` consecutive virtual keys, X key symbols and SDL
// scan codes; a key with a left and a right (or a keypad) twin has both.
struct key_row {
    int vk;
    int run;
    KeySym syms[2];
    SDL_Scancode codes[2];
};

static const key_row key_table[] = {
    {'A', 26, {XK_a, XK_A}, {SDL_SCANCODE_A, SDL_SCANCODE_UNKNOWN}},
    {'1', 9, {XK_1, 0}, {SDL_SCANCODE_1, SDL_SCANCODE_UNKNOWN}},
    {'0', 1, {XK_0, 0}, {SDL_SCANCODE_0, SDL_SCANCODE_UNKNOWN}},
    {VK_F1, 12, {XK_F1, 0}, {SDL_SCANCODE_F1, SDL_SCANCODE_UNKNOWN}},
    {VK_SHIFT, 1, {XK_Shift_L, XK_Shift_R}, {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT}},
    {VK_CONTROL, 1, {XK_Control_L, XK_Control_R}, {SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL}},
    {VK_MENU, 1, {XK_Alt_L, XK_Alt_R}, {SDL_SCANCODE_LALT, SDL_SCANCODE_RALT}},
    {VK_BACK, 1, {XK_BackSpace, 0}, {SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_UNKNOWN}},
    {VK_TAB, 1, {XK_Tab, XK_ISO_Left_Tab}, {SDL_SCANCODE_TAB, SDL_SCANCODE_UNKNOWN}},
    {VK_RETURN, 1, {XK_Return, XK_KP_Enter}, {SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER}},
    {VK_ESCAPE, 1, {XK_Escape, 0}, {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_UNKNOWN}},
    {VK_SPACE, 1, {XK_space, 0}, {SDL_SCANCODE_SPACE, SDL_SCANCODE_UNKNOWN}},
    {VK_PRIOR, 1, {XK_Prior, 0}, {SDL_SCANCODE_PAGEUP, SDL_SCANCODE_UNKNOWN}},
    {VK_NEXT, 1, {XK_Next, 0}, {SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_UNKNOWN}},
    {VK_END, 1, {XK_End, 0}, {SDL_SCANCODE_END, SDL_SCANCODE_UNKNOWN}},
    {VK_HOME, 1, {XK_Home, 0}, {SDL_SCANCODE_HOME, SDL_SCANCODE_UNKNOWN}},
    {VK_LEFT, 1, {XK_Left, 0}, {SDL_SCANCODE_LEFT, SDL_SCANCODE_UNKNOWN}},
    {VK_UP, 1, {XK_Up, 0}, {SDL_SCANCODE_UP, SDL_SCANCODE_UNKNOWN}},
    {VK_RIGHT, 1, {XK_Right, 0}, {SDL_SCANCODE_RIGHT, SDL_SCANCODE_UNKNOWN}},
    {VK_DOWN, 1, {XK_Down, 0}, {SDL_SCANCODE_DOWN, SDL_SCANCODE_UNKNOWN}},
    {VK_INSERT, 1, {XK_Insert, 0}, {SDL_SCANCODE_INSERT, SDL_SCANCODE_UNKNOWN}},
    {VK_DELETE, 1, {XK_Delete, 0}, {SDL_SCANCODE_DELETE, SDL_SCANCODE_UNKNOWN}},
    {VK_OEM_1, 1, {XK_semicolon, 0}, {SDL_SCANCODE_SEMICOLON, SDL_SCANCODE_UNKNOWN}},
    {VK_OEM_PLUS, 1, {XK_equal, 0}, {SDL_SCANCODE_EQUALS, SDL_SCANCODE_UNKNOWN}},
    {VK_OEM_COMMA, 1, {XK_comma, 0}, {SDL_SCANCODE_COMMA, SDL_SCANCODE_UNKNOWN}},
    {VK_OEM_MINUS, 1, {XK_minus, 0}, {SDL_SCANCODE_MINUS, SDL_SCANCODE_UNKNOWN}},
    {VK_OEM_PERIOD, 1, {XK_period, 0}, {SDL_SCANCODE_PERIOD, SDL_SCANCODE_UNKNOWN}},
    {VK_OEM_2, 1, {XK_slash, 0}, {SDL_SCANCODE_SLASH, SDL_SCANCODE_UNKNOWN}},
    {VK_OEM_3, 1, {XK_grave, 0}, {SDL_SCANCODE_GRAVE, SDL_SCANCODE_UNKNOWN}},
    {VK_OEM_4, 1, {XK_bracketleft, 0}, {SDL_SCANCODE_LEFTBRACKET, SDL_SCANCODE_UNKNOWN}},
    {VK_OEM_5, 1, {XK_backslash, 0}, {SDL_SCANCODE_BACKSLASH, SDL_SCANCODE_UNKNOWN}},
    {VK_OEM_6, 1, {XK_bracketright, 0}, {SDL_SCANCODE_RIGHTBRACKET, SDL_SCANCODE_UNKNOWN}},
    {VK_OEM_7, 1, {XK_apostrophe, 0}, {SDL_SCANCODE_APOSTROPHE, SDL_SCANCODE_UNKNOWN}},
};

static int vk_of_keysym(KeySym sym)
{
    if (sym == NoSymbol)
        return 0;
    for (const key_row &row : key_table)
        for (KeySym first : row.syms)
            if (first != 0 && sym >= first && sym < first + static_cast<KeySym>(row.run))
                return row.vk + static_cast<int>(sym - first);
    return 0;
}

int layer_vk_of_scancode(int code)
{
    for (const key_row &row : key_table)
        for (SDL_Scancode first : row.codes)
            if (first != SDL_SCANCODE_UNKNOWN && code >= first && code < first + row.run)
                return row.vk + (code - first);
    return 0;
}

// ---- the keymap ------------------------------------------------------------------

static Display *display = nullptr;
static int xkb_event_base = -1;  // -1: no XKB, the core mapping serves
static XkbDescPtr keymap = nullptr;
static bool keymap_stale = true;
static int group_now = 0;
// X key codes run from 8 to 255; a virtual key for each of the four groups.
static unsigned char vk_of_key[4][256];
// Without XKB: the core mapping, two symbols (plain, shifted) a group.
static KeySym core_syms[256][2][2];

// The key's symbol in this modifier and group state.
static KeySym symbol_of(unsigned int code, unsigned int state)
{
    if (code >= 256)
        return NoSymbol;
    if (keymap != nullptr) {
        unsigned int consumed = 0;
        KeySym sym = NoSymbol;
        if (!XkbTranslateKeyCode(keymap, static_cast<KeyCode>(code), state, &consumed, &sym))
            return NoSymbol;
        return sym;
    }
    const int group = XkbGroupForCoreState(state) & 1;
    const bool shifted = (state & ShiftMask) != 0;
    KeySym sym = core_syms[code][group][shifted ? 1 : 0];
    if (sym == NoSymbol)
        sym = core_syms[code][0][shifted ? 1 : 0];
    return sym;
}

static void read_core_mapping()
{
    memset(core_syms, 0, sizeof core_syms);
    int min_code = 0, max_code = 0;
    XDisplayKeycodes(display, &min_code, &max_code);
    if (min_code < 0 || max_code > 255 || min_code > max_code)
        return;
    int per_code = 0;
    KeySym *syms = XGetKeyboardMapping(display, static_cast<KeyCode>(min_code), max_code - min_code + 1, &per_code);
    if (syms == nullptr)
        return;
    for (int code = min_code; code <= max_code; code++)
        for (int i = 0; i < 4 && i < per_code; i++)
            core_syms[code][i / 2][i % 2] = syms[(code - min_code) * per_code + i];
    XFree(syms);
}

static bool is_digit_symbol(KeySym sym) { return sym >= XK_0 && sym <= XK_9; }

// A key stands for the symbol of its first level in each group: 'a' for the
// A key, whatever Shift does to it. A key whose first level binds nothing
// but whose second is a digit is that digit, as on layouts with the digits
// shifted (the French top row).
static void read_keymap()
{
    keymap_stale = false;
    // A dead key of the layout before means nothing in this one.
    layer_compose_reset();
    layer_round_trip_made();
    if (keymap != nullptr) {
        XkbFreeKeyboard(keymap, 0, True);
        keymap = nullptr;
    }
    if (xkb_event_base >= 0)
        keymap = XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
    if (keymap == nullptr)
        read_core_mapping();
    memset(vk_of_key, 0, sizeof vk_of_key);
    for (unsigned int code = 8; code < 256; code++) {
        for (int group = 0; group < 4; group++) {
            int vk = vk_of_keysym(symbol_of(code, XkbBuildCoreState(0, group)));
            if (vk == 0) {
                const KeySym shifted = symbol_of(code, XkbBuildCoreState(ShiftMask, group));
                if (is_digit_symbol(shifted))
                    vk = vk_of_keysym(shifted);
            }
            vk_of_key[group][code] = static_cast<unsigned char>(vk);
        }
    }
}

static void open_compose();

void layer_open_keyboard(Display *x_display)
{
    display = x_display;
    int opcode = 0, error_base = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (XkbQueryExtension(display, &opcode, &xkb_event_base, &error_base, &major, &minor)) {
        const unsigned int wanted = XkbNewKeyboardNotifyMask | XkbMapNotifyMask | XkbStateNotifyMask;
        XkbSelectEvents(display, XkbUseCoreKbd, wanted, wanted);
        // Of the state, only the group matters here.
        XkbSelectEventDetails(display, XkbUseCoreKbd, XkbStateNotify, XkbAllStateComponentsMask, XkbGroupStateMask);
        XkbStateRec state;
        if (XkbGetState(display, XkbUseCoreKbd, &state) == Success)
            group_now = state.group & 3;
    } else {
        xkb_event_base = -1;
    }
    read_keymap();
    open_compose();
}

void layer_keyboard_mapping_changed() { keymap_stale = true; }

bool layer_keyboard_event(const XEvent &event)
{
    if (event.type == MappingNotify) {
        if (event.xmapping.request == MappingKeyboard) {
            XMappingEvent mapping = event.xmapping;
            XRefreshKeyboardMapping(&mapping);
            keymap_stale = true;
        }
        return true;
    }
    if (xkb_event_base < 0 || event.type != xkb_event_base)
        return false;
    const XkbEvent &xkb = reinterpret_cast<const XkbEvent &>(event);
    switch (xkb.any.xkb_type) {
    case XkbNewKeyboardNotify:
    case XkbMapNotify:
        keymap_stale = true;
        break;
    case XkbStateNotify:
        if ((xkb.state.group & 3) != group_now)
            layer_compose_reset();
        group_now = xkb.state.group & 3;
        break;
    default:
        break;
    }
    return true;
}

int layer_keyboard_group() { return group_now; }

int layer_vk_of_key(unsigned int keycode, int group)
{
    if (display == nullptr || keycode >= 256)
        return 0;
    if (keymap_stale)
        read_keymap();
    return vk_of_key[group & 3][keycode];
}

// ---- characters ------------------------------------------------------------------

// Windows-1252's 0x80-0x9F: the Unicode character of each, 0 where none.
static const unsigned short cp1252_high[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Key symbols from before symbols were Unicode, for those characters.
static const struct {
    KeySym sym;
    unsigned short unicode;
} old_symbols[] = {
    {XK_EuroSign, 0x20AC},
    {XK_singlelowquotemark, 0x201A},
    {XK_function, 0x0192},
    {XK_doublelowquotemark, 0x201E},
    {XK_ellipsis, 0x2026},
    {XK_dagger, 0x2020},
    {XK_doubledagger, 0x2021},
    {XK_permille, 0x2030},
    {XK_Scaron, 0x0160},
    {XK_OE, 0x0152},
    {XK_Zcaron, 0x017D},
    {XK_leftsinglequotemark, 0x2018},
    {XK_rightsinglequotemark, 0x2019},
    {XK_leftdoublequotemark, 0x201C},
    {XK_rightdoublequotemark, 0x201D},
    {XK_enfilledcircbullet, 0x2022},
    {XK_endash, 0x2013},
    {XK_emdash, 0x2014},
    {XK_trademark, 0x2122},
    {XK_scaron, 0x0161},
    {XK_oe, 0x0153},
    {XK_zcaron, 0x017E},
    {XK_Ydiaeresis, 0x0178},
};

static unsigned int unicode_of(KeySym sym)
{
    if ((sym >= 0x20 && sym <= 0x7E) || (sym >= 0xA0 && sym <= 0xFF))
        return static_cast<unsigned int>(sym);
    if ((sym & 0xFF000000) == 0x01000000)
        return static_cast<unsigned int>(sym & 0x00FFFFFF);
    for (const auto &old : old_symbols)
        if (old.sym == sym)
            return old.unicode;
    // The keypad's characters, as NumLock gives them.
    if (sym >= XK_KP_0 && sym <= XK_KP_9)
        return '0' + static_cast<unsigned int>(sym - XK_KP_0);
    switch (sym) {
    case XK_KP_Space: return ' ';
    case XK_KP_Multiply: return '*';
    case XK_KP_Add: return '+';
    case XK_KP_Subtract: return '-';
    case XK_KP_Decimal: return '.';
    case XK_KP_Divide: return '/';
    case XK_KP_Equal: return '=';
    default: return 0;
    }
}

static int cp1252_of(unsigned int unicode)
{
    if ((unicode >= 0x20 && unicode <= 0x7E) || (unicode >= 0xA0 && unicode <= 0xFF))
        return static_cast<int>(unicode);
    for (int i = 0; i < 32; i++)
        if (cp1252_high[i] != 0 && cp1252_high[i] == unicode)
            return 0x80 + i;
    return -1;
}

// The character of the symbol itself, without composing: -1 for none.
static int plain_char(KeySym sym, unsigned int state)
{
    // The control characters Windows gives these keys.
    switch (sym) {
    case XK_Return:
    case XK_KP_Enter: return '\r';
    case XK_BackSpace: return 8;
    case XK_Escape: return 27;
    case XK_Tab:
    case XK_ISO_Left_Tab: return '\t';
    default: break;
    }
    const unsigned int unicode = unicode_of(sym);
    // Ctrl with a letter types its control code, as on Windows.
    if (state & ControlMask) {
        if ((unicode >= 'a' && unicode <= 'z') || (unicode >= 'A' && unicode <= 'Z'))
            return static_cast<int>(unicode & 0x1F);
        return -1;
    }
    return cp1252_of(unicode);
}

// The dead keys' symbols, around the keyboard controls' 0xFE70 to 0xFE7F.
static bool is_dead(KeySym sym) { return (sym >= 0xFE50 && sym <= 0xFE6F) || (sym >= 0xFE80 && sym <= 0xFE9F); }
static bool starts_sequence(KeySym sym) { return is_dead(sym) || sym == XK_Multi_key; }

bool layer_key_types(unsigned int keycode, unsigned int state)
{
    if (display == nullptr || keycode >= 256)
        return false;
    if (keymap_stale)
        read_keymap();
    const KeySym sym = symbol_of(keycode, state);
    return starts_sequence(sym) || plain_char(sym, state) >= 0;
}

// ---- composing -----------------------------------------------------------------------

// The compose rules of the user's locale (the C locale's where it has
// none), read once; without any, dead keys type nothing.
static xkb_compose_table *compose_table = nullptr;
static xkb_compose_state *compose = nullptr;
static KeySym sequence_first = NoSymbol;  // the key that began the sequence in progress
static int sequence_length = 0;

static void open_compose()
{
    if (compose_table != nullptr)
        return;
    xkb_context *context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (context == nullptr)
        return;
    // A locale without rules is no fault of ours: no word on stderr.
    xkb_context_set_log_level(context, XKB_LOG_LEVEL_CRITICAL);
    const char *locale = nullptr;
    for (const char *name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        locale = getenv(name);
        if (locale != nullptr && *locale != '\0')
            break;
        locale = nullptr;
    }
    if (locale != nullptr)
        compose_table = xkb_compose_table_new_from_locale(context, locale, XKB_COMPOSE_COMPILE_NO_FLAGS);
    if (compose_table == nullptr)
        compose_table = xkb_compose_table_new_from_locale(context, "C", XKB_COMPOSE_COMPILE_NO_FLAGS);
    if (compose_table != nullptr)
        compose = xkb_compose_state_new(compose_table, XKB_COMPOSE_STATE_NO_FLAGS);
    xkb_context_unref(context);
}

void layer_compose_reset()
{
    if (compose != nullptr)
        xkb_compose_state_reset(compose);
    sequence_first = NoSymbol;
    sequence_length = 0;
}

// The character a sequence ended in, -1 if Windows-1252 has none for it.
static int composed_char(xkb_compose_state *state)
{
    const KeySym sym = xkb_compose_state_get_one_sym(state);
    if (sym != NoSymbol)
        return cp1252_of(unicode_of(sym));
    // A rule may give a string alone: its one character, as UTF-8.
    char utf8[8];
    const int n = xkb_compose_state_get_utf8(state, utf8, sizeof utf8);
    const unsigned char *u = reinterpret_cast<const unsigned char *>(utf8);
    if (n == 1 && u[0] < 0x80)
        return cp1252_of(u[0]);
    if (n == 2 && (u[0] & 0xE0) == 0xC0 && (u[1] & 0xC0) == 0x80)
        return cp1252_of((u[0] & 0x1Fu) << 6 | (u[1] & 0x3Fu));
    if (n == 3 && (u[0] & 0xF0) == 0xE0 && (u[1] & 0xC0) == 0x80 && (u[2] & 0xC0) == 0x80)
        return cp1252_of((u[0] & 0x0Fu) << 12 | (u[1] & 0x3Fu) << 6 | (u[2] & 0x3Fu));
    return -1;
}

// What a dead key types by itself: its sequence with a space, by the rules.
static int spacing_char(KeySym dead)
{
    xkb_compose_state *alone = xkb_compose_state_new(compose_table, XKB_COMPOSE_STATE_NO_FLAGS);
    if (alone == nullptr)
        return -1;
    xkb_compose_state_feed(alone, dead);
    xkb_compose_state_feed(alone, XK_space);
    const int c = xkb_compose_state_get_status(alone) == XKB_COMPOSE_COMPOSED ? composed_char(alone) : -1;
    xkb_compose_state_unref(alone);
    return c;
}

static int feed(KeySym sym, int plain, int chars[2])
{
    int n = 0;
    xkb_compose_state_feed(compose, sym);
    switch (xkb_compose_state_get_status(compose)) {
    case XKB_COMPOSE_COMPOSING:
        if (sequence_length++ == 0)
            sequence_first = sym;
        return 0;
    case XKB_COMPOSE_COMPOSED: {
        const int c = composed_char(compose);
        layer_compose_reset();
        if (c >= 0)
            chars[n++] = c;
        return n;
    }
    case XKB_COMPOSE_CANCELLED: {
        // As on Windows, a dead key the next character does not combine
        // with types its own character before it; a control key (Escape,
        // Backspace, Enter) just drops it.
        const KeySym first = sequence_first;
        const bool lone_dead = sequence_length == 1 && is_dead(first);
        layer_compose_reset();
        const bool typing = plain >= 32 || starts_sequence(sym);
        if (lone_dead && typing) {
            const int c = spacing_char(first);
            if (c >= 0)
                chars[n++] = c;
        }
        // A dead key that ends a sequence begins its own.
        if (starts_sequence(sym))
            return n + feed(sym, plain, chars + n);
        if (plain >= 0)
            chars[n++] = plain;
        return n;
    }
    default:
        if (plain >= 0)
            chars[n++] = plain;
        return n;
    }
}

int layer_chars_of_key(unsigned int keycode, unsigned int state, int chars[2])
{
    if (display == nullptr || keycode >= 256)
        return 0;
    if (keymap_stale)
        read_keymap();
    const KeySym sym = symbol_of(keycode, state);
    const int plain = plain_char(sym, state);
    // Modifiers and keys that type nothing (arrows, function keys) leave
    // a sequence waiting; Ctrl or Alt with a key ends it.
    if (IsModifierKey(sym) || (plain < 0 && !starts_sequence(sym)))
        return 0;
    if (compose == nullptr || (state & (ControlMask | Mod1Mask))) {
        layer_compose_reset();
        if (plain < 0)
            return 0;
        chars[0] = plain;
        return 1;
    }
    return feed(sym, plain, chars);
}
