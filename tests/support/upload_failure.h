#pragma once
// Available in gl_tests only: the next upload_textures() returns false.
void fail_next_texture_upload();
