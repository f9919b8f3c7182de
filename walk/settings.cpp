#include "walk/settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "shell/mixer.h"
#include "shell/pad.h"
#include "shell/render_window.h"
#include "shell/screen.h"
#include "walk/actions.h"
#include "walk/key_bindings.h"
#include "walk/map_slots.h"
#include "walk/map_tools.h"
#include "walk/message_line.h"
#include "world/state.h"

namespace {

// Bigger than any file of ours: one over it is not ours to rewrite.
constexpr DWORD most_bytes = 64 * 1024;
constexpr int most_lines = 1024;
constexpr int most_zoom = 16;
#ifdef _WIN32
const char *const line_end = "\r\n";
#else
const char *const line_end = "\n";
#endif

char path[1024];

// The file as read: its lines, each kept unless it is one of ours, which is
// written with the value in force.
char text[most_bytes + 1];
struct file_line {
    const char *start;
    int length;
    int section;  // the section it lies in: a known one's index, -1 for any other
    int setting;  // the known setting it gives, -1 for none
    bool header;  // it begins a section
};
file_line lines[most_lines];
int line_count;

// The settings besides the keys, by section.
enum section_id { section_view, section_maps, section_sound, section_pad, section_keys, sections };
const char *const section_names[sections] = {"view", "maps", "sound", "pad", "keys"};

// Fullscreen is asked for by the file and taken once the window is open.
bool fullscreen_asked = false;

struct number_setting {
    int section;
    const char *name;
    int least, most;  // as the file writes it
    int (*value)();
    void (*set)(int);
};
const number_setting numbers[] = {
    {section_view, "zoom", 1, most_zoom, [] { return zoom_factor; }, [](int v) { zoom_factor = v; }},
    {section_view, "texture", 1, 5, [] { return texture_choice + 1; }, [](int v) { texture_choice = v - 1; }},
    {section_view, "fullscreen", 0, 1, [] { return fullscreen_shown ? 1 : 0; }, [](int v) { fullscreen_asked = v; }},
    {section_maps, "slot", 0, 9, [] { return chosen_map; }, [](int v) { chosen_map = v; }},
    {section_maps, "walk_on_map", 0, 1, [] { return walk_shows_map ? 1 : 0; }, [](int v) { walk_shows_map = v; }},
    {section_sound, "volume", 0, loudest_volume, mix_volume, set_mix_volume},
    {section_sound, "mute", 0, 1, [] { return mix_muted() ? 1 : 0; }, [](int v) { set_mix_muted(v); }},
    {section_pad, "swap_sticks", 0, 1, [] { return pad_sticks_swapped() ? 1 : 0; }, [](int v) { swap_pad_sticks(v); }},
};
constexpr int number_count = sizeof numbers / sizeof numbers[0];
// A setting is a number (0 .. number_count - 1) or an action's keys
// (number_count + its row).

// What the file last held, or was to hold: written again when it differs.
struct kept_values {
    int number[number_count];
    walk_input keys[128][action_inputs];
};
kept_values kept;
bool kept_taken = false;

bool unwritable = false;     // the file may not be rewritten: not read whole
bool write_failed_said = false;
int bad_lines = 0, first_bad = 0;
char trouble[96];

bool same_word(const char *a, int length, const char *b)
{
    if (static_cast<int>(std::strlen(b)) != length)
        return false;
    for (int i = 0; i < length; ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != b[i])
            return false;
    }
    return true;
}

void trim(const char **start, int *length)
{
    while (*length > 0 && (**start == ' ' || **start == '\t')) {
        ++*start;
        --*length;
    }
    while (*length > 0 && ((*start)[*length - 1] == ' ' || (*start)[*length - 1] == '\t'))
        --*length;
}

// A line no text holds: a byte below 32 other than a tab.
bool binary(const char *start, int length)
{
    for (int i = 0; i < length; ++i)
        if (static_cast<unsigned char>(start[i]) < 32 && start[i] != '\t')
            return true;
    return false;
}

void count_bad(int line)
{
    if (bad_lines++ == 0)
        first_bad = line + 1;
}

bool parse_number(const char *start, int length, int least, int most, int *out)
{
    if (length == 0 || length > 6)
        return false;
    int value = 0;
    for (int i = 0; i < length; ++i) {
        if (start[i] < '0' || start[i] > '9')
            return false;
        value = value * 10 + (start[i] - '0');
    }
    if (value < least || value > most)
        return false;
    *out = value;
    return true;
}

// "W, Up" into inputs; false for a name that is no key, or too many.
bool parse_keys(const char *start, int length, walk_input *inputs, int *count)
{
    *count = 0;
    while (length > 0) {
        int part = 0;
        while (part < length && start[part] != ',')
            ++part;
        const char *name = start;
        int name_length = part;
        trim(&name, &name_length);
        char word[input_name_size];
        if (name_length == 0 || name_length >= input_name_size || *count == action_inputs)
            return false;
        std::memcpy(word, name, static_cast<size_t>(name_length));
        word[name_length] = '\0';
        if (!parse_input_name(word, &inputs[(*count)++]))
            return false;
        start += part + (part < length ? 1 : 0);
        length -= part + (part < length ? 1 : 0);
    }
    return true;
}

// Reads one line of a known section; -1 when it names no setting of ours.
int take_line(int section, const char *key, int key_length, const char *value, int value_length, int line,
              bool keys_from_file[])
{
    for (int n = 0; n < number_count; ++n) {
        if (numbers[n].section != section || !same_word(key, key_length, numbers[n].name))
            continue;
        int v;
        if (parse_number(value, value_length, numbers[n].least, numbers[n].most, &v))
            numbers[n].set(v);
        else
            count_bad(line);
        return n;
    }
    if (section != section_keys)
        return -1;
    for (int a = 0; a < walk_action_count; ++a) {
        if (!same_word(key, key_length, walk_actions[a].name) || (walk_actions[a].flags & fixed_inputs))
            continue;
        walk_input inputs[action_inputs];
        int count;
        if (!parse_keys(value, value_length, inputs, &count) || !bind_from_file(a, inputs, count, keys_from_file))
            count_bad(line);
        else
            keys_from_file[a] = true;
        return number_count + a;
    }
    return -1;
}

void take_values(kept_values *values)
{
    for (int n = 0; n < number_count; ++n)
        values->number[n] = numbers[n].value();
    for (int a = 0; a < walk_action_count; ++a)
        for (int s = 0; s < action_inputs; ++s)
            values->keys[a][s] = bound_input(a, s);
}

bool same_values(const kept_values &a, const kept_values &b)
{
    for (int n = 0; n < number_count; ++n)
        if (a.number[n] != b.number[n])
            return false;
    for (int r = 0; r < walk_action_count; ++r)
        for (int s = 0; s < action_inputs; ++s)
            if (!(a.keys[r][s] == b.keys[r][s]))
                return false;
    return true;
}

// Whether the setting is one the file writes.
bool written(int setting) { return setting < number_count || !(walk_actions[setting - number_count].flags & fixed_inputs); }
int section_of(int setting) { return setting < number_count ? numbers[setting].section : section_keys; }

// "zoom=3", "forward=W,Up".
void setting_line(int setting, char *out, size_t size)
{
    if (setting < number_count) {
        snprintf(out, size, "%s=%d", numbers[setting].name, numbers[setting].value());
        return;
    }
    const int action = setting - number_count;
    size_t used = static_cast<size_t>(snprintf(out, size, "%s=", walk_actions[action].name));
    for (int s = 0; s < action_inputs && used < size; ++s) {
        char name[input_name_size];
        if (bound_input(action, s).kind == input_none)
            continue;
        used += static_cast<size_t>(snprintf(out + used, size - used, "%s%s", out[used - 1] == '=' ? "" : ",",
                                             input_file_name(bound_input(action, s), name)));
    }
}

// The buffer a new file is made in, and how much of it is used.
char out_text[most_bytes + 16 * 1024];
size_t out_used;

void put(const char *start, size_t length)
{
    if (out_used + length > sizeof out_text)
        return;
    std::memcpy(out_text + out_used, start, length);
    out_used += length;
}
void put_line(const char *line)
{
    put(line, std::strlen(line));
    put(line_end, std::strlen(line_end));
}

// The settings of a section that no line gave, after that section's lines.
void put_missing(int section, bool given[])
{
    char line[128];
    for (int setting = 0; setting < number_count + walk_action_count; ++setting)
        if (!given[setting] && written(setting) && section_of(setting) == section) {
            setting_line(setting, line, sizeof line);
            put_line(line);
            given[setting] = true;
        }
}

// Lines of spaces at most, as they were.
void put_blanks(int first, int *count)
{
    for (int i = first; i < first + *count; ++i) {
        put(lines[i].start, static_cast<size_t>(lines[i].length));
        put(line_end, std::strlen(line_end));
    }
    *count = 0;
}

void make_file()
{
    out_used = 0;
    bool given[number_count + 128] = {};
    bool section_seen[sections] = {};
    for (int i = 0; i < line_count; ++i)
        if (lines[i].setting >= 0)
            given[lines[i].setting] = true;
    char line[128];
    int section = -1;
    // Blank lines that end a section go after the settings it lacked.
    int blanks = 0, first_blank = 0;
    for (int i = 0; i < line_count; ++i) {
        const file_line &l = lines[i];
        if (l.header) {
            if (section >= 0)
                put_missing(section, given);
            section = l.section;
            if (section >= 0)
                section_seen[section] = true;
        }
        const char *body = l.start;
        int length = l.length;
        trim(&body, &length);
        if (l.setting < 0 && length == 0 && !l.header) {
            if (blanks++ == 0)
                first_blank = i;
            continue;
        }
        put_blanks(first_blank, &blanks);
        if (l.setting >= 0) {
            setting_line(l.setting, line, sizeof line);
            put_line(line);
        } else if (!binary(l.start, l.length)) {
            put(l.start, static_cast<size_t>(l.length));
            put(line_end, std::strlen(line_end));
        }
    }
    if (section >= 0)
        put_missing(section, given);
    put_blanks(first_blank, &blanks);
    for (int s = 0; s < sections; ++s)
        if (!section_seen[s]) {
            snprintf(line, sizeof line, "[%s]", section_names[s]);
            put_line(line);
            put_missing(s, given);
        }
}

// The new file beside the old one, flushed, then put in its place in one
// step. False with the reason in GetLastError.
bool write_file()
{
    char temp[sizeof path + 32];
    snprintf(temp, sizeof temp, "%s.%lu.new", path, static_cast<unsigned long>(GetCurrentProcessId()));
    HANDLE file = CreateFileA(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD wrote = 0;
    bool done = WriteFile(file, out_text, static_cast<DWORD>(out_used), &wrote, nullptr) && wrote == out_used &&
                FlushFileBuffers(file);
    DWORD error = GetLastError();
    CloseHandle(file);
    if (done)
        done = MoveFileExA(temp, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!done) {
        error = GetLastError();
        DeleteFileA(temp);
        SetLastError(error);
    }
    return done;
}

// Splits the text read into lines and reads those of the known sections.
void read_lines(DWORD size)
{
    bool keys_from_file[128] = {};
    int section = -1;
    line_count = 0;
    for (DWORD at = 0; at < size && line_count < most_lines;) {
        DWORD end = at;
        while (end < size && text[end] != '\n')
            ++end;
        file_line &l = lines[line_count];
        l.start = text + at;
        l.length = static_cast<int>(end - at);
        if (l.length > 0 && l.start[l.length - 1] == '\r')
            --l.length;
        l.setting = -1;
        l.header = false;
        const char *body = l.start;
        int length = l.length;
        trim(&body, &length);
        if (binary(l.start, l.length)) {
            count_bad(line_count);
        } else if (length > 0 && body[0] == '[') {
            const char *name = body + 1;
            int name_length = length - 1;
            if (name_length > 0 && name[name_length - 1] == ']') {
                --name_length;
                trim(&name, &name_length);
            }
            section = -1;
            l.header = true;
            for (int s = 0; s < sections; ++s)
                if (same_word(name, name_length, section_names[s]))
                    section = s;
        } else if (length > 0 && body[0] != ';' && body[0] != '#' && section >= 0) {
            const char *equals = static_cast<const char *>(std::memchr(body, '=', static_cast<size_t>(length)));
            if (!equals) {
                count_bad(line_count);
            } else {
                const char *key = body, *value = equals + 1;
                int key_length = static_cast<int>(equals - body), value_length = length - key_length - 1;
                trim(&key, &key_length);
                trim(&value, &value_length);
                l.setting = take_line(section, key, key_length, value, value_length, line_count, keys_from_file);
                // A second line for the same setting is kept as it is: the
                // first counts, as Windows reads it.
                for (int i = 0; i < line_count && l.setting >= 0; ++i)
                    if (lines[i].setting == l.setting)
                        l.setting = -1;
            }
        }
        l.section = section;
        ++line_count;
        at = end + 1;
    }
}

}  // namespace

const char *settings_path()
{
    const char *folder = std::getenv("UDA_SETTINGS_DIR");
    // Only an absolute folder: a relative one would move with the run
    // folder.
    const bool absolute = folder && (folder[0] == '/' || folder[0] == '\\' ||
                                     (folder[0] && folder[1] == ':' && (folder[2] == '\\' || folder[2] == '/')));
    if (absolute && std::strlen(folder) < sizeof path - 16)
        snprintf(path, sizeof path, "%s/uda_walk.ini", folder);
    else
        snprintf(path, sizeof path, "uda_walk.ini");
    return path;
}

void read_settings()
{
    settings_path();
    line_count = 0;
    bad_lines = 0;
    unwritable = write_failed_said = false;
    trouble[0] = '\0';
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
            unwritable = true;
            snprintf(trouble, sizeof trouble, "uda_walk.ini cannot be read: defaults used, not saved");
        }
    } else {
        DWORD high = 0;
        const DWORD size = GetFileSize(file, &high);
        if (high != 0 || size > most_bytes) {
            unwritable = true;
            snprintf(trouble, sizeof trouble, "uda_walk.ini is over 64 KB: defaults used, not saved");
        } else {
            DWORD got = 0, total = 0;
            while (total < size && ReadFile(file, text + total, size - total, &got, nullptr) && got > 0)
                total += got;
            if (total != size) {
                unwritable = true;
                snprintf(trouble, sizeof trouble, "uda_walk.ini cannot be read: defaults used, not saved");
            } else {
                read_lines(size);
            }
        }
        CloseHandle(file);
    }
    if (bad_lines == 1)
        snprintf(trouble, sizeof trouble, "uda_walk.ini line %d unread: its default kept", first_bad);
    else if (bad_lines > 1)
        snprintf(trouble, sizeof trouble, "uda_walk.ini: %d lines unread (first %d), defaults kept", bad_lines,
                 first_bad);
    if (trouble[0])
        say(trouble);
    kept_taken = false;
}

void take_settings_in_force()
{
    if (kept_taken)
        return;
    // Asked for by the file; where the monitor cannot be had the window
    // stays a window, and the file says so when next written.
    if (fullscreen_asked && !fullscreen_shown)
        enter_fullscreen();
    fullscreen_asked = false;
    take_values(&kept);
    kept_taken = true;
}

void keep_settings()
{
    kept_values now;
    take_values(&now);
    // The first look, with the window open at the zoom it could take, is
    // what is in force: nothing changed yet.
    if (!kept_taken || same_values(now, kept)) {
        kept = now;
        kept_taken = true;
        return;
    }
    kept = now;
    if (unwritable)
        return;
    make_file();
    if (write_file())
        return;
    if (!write_failed_said) {
        write_failed_said = true;
        say("uda_walk.ini cannot be written: settings kept for this run");
    }
}

const char *settings_trouble() { return trouble; }
