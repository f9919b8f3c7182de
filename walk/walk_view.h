#pragma once
// The GL part of a walk frame: the cells that sight found, their walls
// drawn from a face table of the walk's own and their flags as the cell
// renderer's cube in the walk's flag texture (flag_look.h), from the eye,
// dimmed with distance, into the view's part of the back buffer.
#include "walk/sight.h"

// The view's pixels in the 320 x 240 frame: whole rows between the HUD's
// panels (walk_hud.h).
constexpr int view_left = 0, view_bottom = 37, view_width = 320, view_height = 177;

// The colour that far walls fade to, near the backdrop's own.
constexpr unsigned char fog_colour[3] = {6, 6, 9};

// Sets the viewport, projection, texture matrix and fog for the view,
// draws the faces toward rock of sight_walls (each the right way round as
// seen from inside the cell; the ceiling in texture 2, the rest in the
// chosen texture) and the flag cubes of sight_flags except one that would
// cover the eye, then puts the viewport back to the whole frame and the fog
// off.
void draw_walk_view(const eye_frame &eye);

// The model-view matrix that places cell (x, y, level) for the cell
// renderer, seen from the eye: the renderer's face at +1 on an axis lies
// toward the neighbour at -1, so the cell is mirrored through its centre.
// (With the eye's mirrored frame, the flag cube stays the right way round.)
void load_cell_matrix(const eye_frame &eye, int x, int y, int level);
// The model-view matrix for points given in map units (column, row,
// level) from the cell origin.
void load_map_matrix(const eye_frame &eye, const int origin[3]);

// The projection of the view (glFrustum on the current matrix mode's
// matrix, which it replaces).
void load_view_projection();
