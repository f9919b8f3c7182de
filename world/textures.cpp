// Stand-in until the texture images land.
#include "world/textures.h"
image_record *image_table;
unsigned int texture_name[5];
void load_start_textures() { image_table = new image_record[100](); }
bool load_bitmap(const char *, int) { return false; }
int upload_textures() { return 1; }
