#pragma once
// What the actions of the table do, by their kind.
#include "walk/actions.h"

act_outcome act_on(int action, const action_call &call);

// The window at another zoom that fits its screen, leaving fullscreen, the
// keys held across it still held; a zoom that does not fit is refused and
// the message line says why. key: the one that asked, held across the
// switch. act_reopened when the window opened anew, act_window_lost when
// it could not.
act_outcome switch_zoom(int zoom, int key);
