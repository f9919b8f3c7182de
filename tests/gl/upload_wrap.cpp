// Lets a test make the next texture upload fail, to reach the branch of the
// window open that gives up when the textures cannot be uploaded. Linked
// through the linker's --wrap, so the program's code has no test seam.
#include "support/upload_failure.h"

extern "C" int __real__Z15upload_texturesv();

static bool fail_next_upload = false;

void fail_next_texture_upload() { fail_next_upload = true; }

extern "C" int __wrap__Z15upload_texturesv()
{
    if (fail_next_upload) {
        fail_next_upload = false;
        return 0;
    }
    return __real__Z15upload_texturesv();
}
