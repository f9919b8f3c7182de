/*
 * Spells out the expected HUD texts and positions as literals, except for the first two texts,
 * which are named constants.
 */
#include "support/hud_lines.h"

#include "shell/frame_skeleton.h"
#include "uda/compose.h"

// A y of 30 covers glyph rows 29 down to 18, so the line at y 18 fits directly below it.
const hud_line hud_lines[14] = {
    {hud_address_line, 9, 30},
    {hud_attribution_line, 9, 18},
    {"OpenGL viewport scaning 320x240.", 9, 54},
    {"Up,Down,Left,Right,Pgup,Pgdown,Lclick.", 9, 42},
    {"BRONDEL415 (ESC CLOSE) (MOVE WITH M)", 6, 239},
    {"F1 320x240", 6, 218},
    {"F2 640x480", 6, 206},
    {"F3 960x720", 6, 194},
    {"F4 1280x960", 6, 182},
    {"F5 DSC3", 6, 158},
    {"F6 BRICKOLD2", 6, 146},
    {"F7 BRICKOLD4", 6, 134},
    {"F8 4", 6, 122},
    {"F9 BRICKOLD3", 6, 110},
};
