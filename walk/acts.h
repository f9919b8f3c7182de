#pragma once
// What the actions of the table do, by their kind.
#include "walk/actions.h"

act_outcome act_on(int action, const action_call &call);
