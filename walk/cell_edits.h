#pragma once
// What the walker changes in the map: the flag of the cell ahead (Space),
// digging it out (Delete) and filling it (Insert), each said on the
// message line.

void toggle_flag_ahead();
// Delete digs (true), Insert fills (false).
void change_cell_ahead(bool dig);
