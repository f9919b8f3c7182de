#pragma once
// The questions asked before work is lost, once each, on the message line:
// the same action again goes ahead, any other press takes the question
// back. Quitting with changes no save holds, loading over them, and saving
// over a slot whose map is not the one in play.
#include "walk/actions.h"

// Whether the action that asks may go ahead now: true when there is nothing
// to lose or its question was already asked; else it asks (the text) and
// says false.
bool go_ahead_or_ask(int asker, bool anything_lost, const char *question);

// A press that stands for this action (-1: for none) takes back a question
// that another action asked.
void question_heard(int action);
// Whatever is asked is taken back, and its text with it.
void take_question_back();

// Escape and a close request: true when the program may quit now.
bool quit_or_ask();
// F11 and F12 on the chosen slot; a transfer that took its stages held the
// loop.
act_outcome save_or_ask();
act_outcome load_or_ask();
// The same without asking: the menu asks its own way.
act_outcome save_now();
act_outcome load_now();
