// The key tables of the README, docs/walk.md and uda_walk(6) name exactly
// the keys the walk's table binds by default where the player walks (the
// view and the full map), so that neither can drift from the other.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "walk/actions.h"
#include "walk/key_names.h"

namespace {

// Compares the keys bound by the action table with those named in three documents. Each document
// is read whole, its key section is cut out by markdown_table_keys or manual_keys, and both hand
// their cells to add_keys, which turns the text into a set of key names. table_keys builds the
// wanted set from the defaults through the same input_file_name, so the two sides compare as plain
// strings. A file that cannot be opened reads as an empty string, which the test rejects before it
// compares anything.
std::string read(const std::string &path)
{
    std::ifstream in(std::string(UDA_SOURCE_DIR) + "/" + path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string trim(const std::string &s)
{
    // A string of blanks alone finds no first character and gives "", which add_keys skips.
    const size_t first = s.find_first_not_of(" \t");
    const size_t last = s.find_last_not_of(" \t");
    return first == std::string::npos ? "" : s.substr(first, last - first + 1);
}

void replace_all(std::string &s, const std::string &from, const std::string &to)
{
    // The search goes on after the inserted text, so a replacement that contains what it replaces
    // cannot loop for ever.
    for (size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size())
        s.replace(at, from.size(), to);
}

// One cell of keys ("Up / Down, W / S", "F1 – F4", "N (on the full map)")
// into the names it stands for; what names no key goes into `unknown`.
void add_keys(std::string cell, std::set<std::string> &keys, std::vector<std::string> &unknown)
{
    // Notes go before the cell is split, since a comma or slash inside one would be taken for a
    // separator. A parenthesis never closed drops the rest of the cell, so each pass removes at
    // least one and the loop ends.
    for (size_t open; (open = cell.find('(')) != std::string::npos;) {
        const size_t close = cell.find(')', open);
        cell.erase(open, close == std::string::npos ? std::string::npos : close - open + 1);
    }
    replace_all(cell, "`", "");
    replace_all(cell, "\xE2\x80\x93", "-");  // an en dash between the ends of a run
    std::stringstream parts(cell);
    for (std::string part; std::getline(parts, part, ',');) {
        std::stringstream pieces(part);
        for (std::string piece; std::getline(pieces, piece, '/');) {
            std::string name = trim(piece);
            if (name.empty())
                continue;
            std::string from = name, to;
            // Only a dash with a space on both sides marks a run, so a hyphen standing alone is
            // still read as a name: "F1 - F4" gives from "F1" and to "F4".
            const size_t dash = name.find(" - ");
            if (dash != std::string::npos) {
                from = trim(name.substr(0, dash));
                to = trim(name.substr(dash + 3));
            }
            replace_all(from, " ", "");
            replace_all(to, " ", "");
            walk_input first{}, last{};
            if (!parse_input_name(from.c_str(), &first) || (!to.empty() && !parse_input_name(to.c_str(), &last))) {
                unknown.push_back(name);
                continue;
            }
            if (to.empty())
                last = first;
            // A run is walked by key code, so "F1 - F4" adds every code between its ends, with the
            // first key's modifiers; a single key is a run of one.
            for (int code = first.code; code <= last.code; ++code) {
                char out[input_name_size];
                keys.insert(input_file_name(key_input(code, first.modifiers), out));
            }
        }
    }
}

// The first cell of each row of the Markdown table that follows `heading`.
std::set<std::string> markdown_table_keys(const std::string &text, const std::string &heading,
                                          std::vector<std::string> &unknown)
{
    std::set<std::string> keys;
    // The heading must fill a whole line. When it or the table is not found the set stays empty,
    // and the test reports the wanted keys as missing.
    size_t at = text.find("\n" + heading + "\n");
    if (at == std::string::npos)
        return keys;
    at = text.find("\n| key | does |", at);
    if (at == std::string::npos)
        return keys;
    std::stringstream lines(text.substr(at + 1));
    std::string line;
    std::getline(lines, line);  // the head
    std::getline(lines, line);  // its rule
    // The first line that does not begin a row ends the table. For "| Q / E | turn |" the next "
    // |" is at 7, so five characters from 2 are taken: "Q / E".
    while (std::getline(lines, line) && line.rfind("| ", 0) == 0)
        add_keys(line.substr(2, line.find(" |", 2) - 2), keys, unknown);
    return keys;
}

// The tags of the .TP paragraphs of a manual page's KEYS section.
std::set<std::string> manual_keys(const std::string &text, std::vector<std::string> &unknown)
{
    std::set<std::string> keys;
    const size_t from = text.find("\n.SH KEYS\n");
    if (from == std::string::npos)
        return keys;
    // Searching from one past the match keeps the KEYS heading from being found as its own end. If
    // no section follows, substr stops at the end of the text.
    const size_t to = text.find("\n.SH ", from + 1);
    std::stringstream lines(text.substr(from, to - from));
    for (std::string line; std::getline(lines, line);) {
        // The second getline moves on to the tag, the line right after .TP.
        if (line != ".TP" || !std::getline(lines, line))
            continue;
        for (const char *macro : {".BR ", ".B "})
            if (line.rfind(macro, 0) == 0)
                line.erase(0, std::string(macro).size());
        replace_all(line, "\"", "");
        // Turned into the dash the Markdown tables use, so add_keys reads runs from both alike.
        replace_all(line, "\\(en", "\xE2\x80\x93");
        replace_all(line, "\\-", "-");
        add_keys(line, keys, unknown);
    }
    return keys;
}

std::set<std::string> table_keys()
{
    std::set<std::string> keys;
    for (int a = 0; a < walk_action_count; ++a) {
        if (!(walk_actions[a].places & place_walk))
            continue;
        for (const walk_input &input : walk_actions[a].defaults) {
            char out[input_name_size];
            // Unused default slots hold input_none and name no key.
            if (input.kind != input_none)
                keys.insert(input_file_name(input, out));
        }
    }
    return keys;
}

std::string listed(const std::set<std::string> &names)
{
    std::string out;
    for (const std::string &n : names)
        out += (out.empty() ? "" : ", ") + n;
    return out;
}

TEST(walk_key_docs, every_key_table_names_the_keys_the_table_binds)
{
    const std::set<std::string> want = table_keys();
    const std::string readme = read("README.md"), walk = read("docs/walk.md");
    const std::string manual = read("cmake/packaging/man/uda_walk.6");
    ASSERT_FALSE(readme.empty() || walk.empty() || manual.empty());
    const char *const where[3] = {"README.md, ## uda_walk", "docs/walk.md, ## Keys", "uda_walk.6, KEYS"};
    // Filled while found is being initialised, so it has to be declared first.
    std::vector<std::string> unknown[3];
    const std::set<std::string> found[3] = {
        markdown_table_keys(readme, "## uda_walk", unknown[0]),
        markdown_table_keys(walk, "## Keys", unknown[1]),
        manual_keys(manual, unknown[2]),
    };
    for (int i = 0; i < 3; ++i) {
        std::set<std::string> missing, extra;
        for (const std::string &k : want)
            if (!found[i].count(k))
                missing.insert(k);
        for (const std::string &k : found[i])
            if (!want.count(k))
                extra.insert(k);
        EXPECT_TRUE(missing.empty()) << where[i] << " does not name " << listed(missing);
        EXPECT_TRUE(extra.empty()) << where[i] << " names keys the walk does not bind: " << listed(extra);
        std::set<std::string> odd(unknown[i].begin(), unknown[i].end());
        EXPECT_TRUE(odd.empty()) << where[i] << " names what is no key: " << listed(odd);
    }
}

}  // namespace
