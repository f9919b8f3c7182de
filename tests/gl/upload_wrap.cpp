// Lets a test make the next texture upload fail, to reach the branch of the
// window open that gives up when the textures cannot be uploaded: GL's
// glGenTextures, linked through the linker's --wrap, hands out no names.
#include "support/upload_failure.h"

#include <GL/gl.h>

extern "C" void __real_glGenTextures(GLsizei count, GLuint *names);

static bool fail_next_upload = false;

void fail_next_texture_upload() { fail_next_upload = true; }

extern "C" void __wrap_glGenTextures(GLsizei count, GLuint *names)
{
    if (fail_next_upload) {
        fail_next_upload = false;
        return;
    }
    __real_glGenTextures(count, names);
}
