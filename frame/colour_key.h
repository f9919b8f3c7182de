#pragma once
// The colour-key merge: a GL render read back into readback_layer goes
// into the frame wherever it is not exactly colour_key (frame_layers.h).

// Whether the merge may use AVX2: set at start to what the processor and
// the system offer. Tests clear it to run the SSE2 loops.
extern bool wide_pixel_loops;

// Frame pixels, as a box in frame coordinates (y up from the bottom row),
// that a merge wrote read-back pixels to: the smallest box that holds them
// all. Empty (right < left) when it wrote none.
struct frame_box {
    int left, bottom, right, top;
};
constexpr frame_box no_pixels = {1 << 30, 1 << 30, -1, -1};

// The read-back merged into the frame: each read-back pixel that is not
// exactly the colour key goes in, opaque; elsewhere the frame keeps what it
// holds. Returns where the read-back went.
frame_box merge_readback();

// The same merge for `count` pixels at any alignment: dest takes the
// backdrop's pixel where the read-back is the key; dest may be the backdrop
// itself, which then keeps its pixel. RGBA dest and backdrop, RGB readback.
// `covered`, if given, widens to the pixels written from the read-back,
// taking index i as frame pixel i.
void merge_pixels(unsigned char *dest, const unsigned char *backdrop, const unsigned char *readback, int count,
                  frame_box *covered = nullptr);
