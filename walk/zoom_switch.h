#pragma once
// A zoom switch asked for by a key or by the menu.
#include "walk/actions.h"

// The window at another zoom that fits its screen, leaving fullscreen, the
// keys held across it still held; a zoom that does not fit is refused and
// the message line says why. key: the one that asked, held across the
// switch. act_reopened when the window opened anew, act_window_lost when
// it could not.
act_outcome switch_zoom(int zoom, int key);
