#pragma once
// Input state kept by the window procedure.
#include "platform/platform.h"

extern unsigned char key_down[256];
extern int mouse_x, mouse_y;
extern int mouse_button[3];
extern unsigned char window_active;

LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int key_pressed(int virtual_key);
int key_released(int virtual_key);
