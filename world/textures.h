#pragma once
// Texture images: the BMP loader, the image table and the upload to GL.

struct image_record {
    unsigned char *pixels;
    int width;
    int height;
    int bytes_per_pixel;
};

// The five texture files, slot by slot, in the folder they are read from.
constexpr int texture_count = 5;
constexpr const char *texture_folder = ".\\bmp_cube\\";
constexpr const char *texture_files[texture_count] = {
    "dsc3.bmp", "brickold2.bmp", "brickold.bmp", "4.bmp", "brickold3.bmp",
};

extern image_record *image_table;  // 100 records
extern unsigned int texture_name[texture_count];

// Allocates and clears the table, loads slots 0-4; each file that does not
// load is named, with the reason, on standard error and the debugger output,
// after the program's name ("uda: cannot load texture ...").
void load_start_textures(const char *program);
bool load_bitmap(const char *path, int slot);
// Why the last load_bitmap returned false ("" after a success).
extern const char *load_bitmap_reason;
int upload_textures();
