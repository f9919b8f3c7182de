#pragma once
// The flag cube's look in the walk: a texture of the walk's own, made here,
// that no wall texture shares, so that a flag stands out whatever F5-F9
// choose.

// A chequer of the maps' flag yellow and near-black, four texels a square.
constexpr int flag_texels = 16;  // a side; a power of two, as GL 1.1 needs

// Binds the flag's texture to GL_TEXTURE_2D, first uploading it into the
// current context if that has not had it yet: every zoom switch makes the
// window and its context again. False when GL gives no texture name; the
// bound texture then stays.
bool bind_flag_texture();
