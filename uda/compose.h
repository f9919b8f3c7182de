#pragma once
// uda's frame: the backdrop, the textured spinning cube merged through the
// colour key, the fourteen HUD lines, the crosshair, at the zoom.

extern float rot_x, rot_y;  // the cube's angles in degrees, about x and -y

// The first two HUD lines: where the project lives and an attribution.
extern const char *const hud_address_line;
extern const char *const hud_attribution_line;

// One frame on the shell's skeleton; always true.
bool draw_frame();

// The cube handed to GL as draw_frame hands it: textured with the chosen
// texture, 10 in front of the eye at the attitude (rot_x, rot_y); the
// texture is disabled again after it. The cube is read once, whole.
void draw_textured_cube(float half_edge);

// The fourteen HUD lines, white, as each frame writes them.
void draw_hud();
