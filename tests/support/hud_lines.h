#pragma once
// The fourteen HUD lines every frame shows, in drawing order: the tests'
// own statement of them, to hold the program to.

struct hud_line {
    const char *text;
    int x, y;  // left edge; glyph rows y - 1 down to y - 12
};

extern const hud_line hud_lines[14];
