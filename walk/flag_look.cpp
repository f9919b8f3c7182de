#include "walk/flag_look.h"

#include "platform/platform.h"
#include "shell/render_window.h"
#include "walk/map_colours.h"

namespace {

constexpr unsigned char flag_dark[3] = {28, 22, 12};
constexpr int flag_square = 4;  // texels a side of one square of the chequer

unsigned char texels[flag_texels * flag_texels * 3];
bool texels_made = false;
GLuint flag_name = 0;
HGLRC uploaded_for = nullptr;

void make_texels()
{
    for (int t = 0; t < flag_texels; ++t)
        for (int s = 0; s < flag_texels; ++s) {
            const unsigned char *rgb = (s / flag_square + t / flag_square) % 2 ? flag_dark : map_flag;
            unsigned char *p = texels + 3 * (flag_texels * t + s);
            p[0] = rgb[0];
            p[1] = rgb[1];
            p[2] = rgb[2];
        }
}

}  // namespace

bool bind_flag_texture()
{
    // A new context may come back at the old one's address: a name that is
    // no texture there means it has not had the flag's yet.
    if (flag_name == 0 || uploaded_for != render_context || !glIsTexture(flag_name)) {
        flag_name = 0;
        glGenTextures(1, &flag_name);
        if (flag_name == 0)
            return false;
        if (!texels_made)
            make_texels();
        texels_made = true;
        glBindTexture(GL_TEXTURE_2D, flag_name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        // Rows of 48 bytes: a multiple of the default 4-byte alignment.
        glTexImage2D(GL_TEXTURE_2D, 0, 3, flag_texels, flag_texels, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
        uploaded_for = render_context;
        return true;
    }
    glBindTexture(GL_TEXTURE_2D, flag_name);
    return true;
}
