#pragma once
// uda_walk's frame: the backdrop, the view through the colour key (or the
// full map in its place), the HUD, the minimap and the crosshair, at the
// zoom; and the frame rate the HUD shows.

// One walk frame; always true.
bool compose_walk_frame();

// The frame rate starts over, after a pause in which no frame was drawn.
void restart_frame_rate();
