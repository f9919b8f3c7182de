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

void load_start_textures();  // allocate and clear the table, load slots 0-4
bool load_bitmap(const char *path, int slot);
int upload_textures();
