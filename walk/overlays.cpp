/*
 * Tests the overlays in a fixed order, and the first one open decides the place; the note list
 * counts only while the full map shows.
 */
#include "walk/overlays.h"

#include "walk/actions.h"
#include "walk/automap.h"
#include "walk/help_screen.h"
#include "walk/menu_screen.h"
#include "walk/map_tools.h"
#include "walk/note_editor.h"

unsigned char current_place()
{
    if (note_editor_open())
        return place_note;
    if (help_shown)
        return place_help;
    if (menu_shown)
        return place_menu;
    if (full_map_shown && note_list_shown())
        return place_list;
    return full_map_shown ? place_map : place_view;
}
