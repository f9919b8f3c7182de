#pragma once
// Texture images: the BMP loader, the image table and the upload to GL.

struct image_record {
    unsigned char *pixels;
    int width;
    int height;
    int bytes_per_pixel;
};

extern image_record *image_table;  // 100 records
extern unsigned int texture_name[5];

// Allocates and clears the table, loads slots 0-4; each file that does not
// load is named, with the reason, on standard error and the debugger output.
void load_start_textures();
bool load_bitmap(const char *path, int slot);
// Why the last load_bitmap returned false ("" after a success).
extern const char *load_bitmap_reason;
int upload_textures();
