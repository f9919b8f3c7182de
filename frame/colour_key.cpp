// The read-back of a GL render merged into the frame through the colour
// key: 32 pixels at a time with AVX2 where the processor has it, else SSE2,
// else one at a time; runs of key pixels are only a copy of the backdrop.
#include "frame/colour_key.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

#include "frame/frame_layers.h"

static bool offers_avx2()
{
#if defined(__GNUC__) && defined(__x86_64__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}
bool wide_pixel_loops = offers_avx2();

// Whole pixels: the key as a little-endian RGB word, and a frame pixel
// assembled from three read-back bytes with an opaque alpha.
static_assert(std::endian::native == std::endian::little, "pixels are assembled as little-endian words");
constexpr uint32_t key_rgb = colour_key[0] | colour_key[1] << 8 | colour_key[2] << 16;

// Widens the box to frame pixel i.
static void cover(frame_box &box, int i)
{
    box.left = std::min(box.left, i % frame_width);
    box.right = std::max(box.right, i % frame_width);
    box.bottom = std::min(box.bottom, i / frame_width);
    box.top = std::max(box.top, i / frame_width);
}

// Widens the box to the pixels first + p for each bit p of `taken`. The
// loops take runs of 32 (or 16) from a multiple of 32, so a run lies in one
// row and its first and last pixels bound the rest.
static_assert(frame_width % 32 == 0);
static void cover_taken(frame_box &box, int first, uint32_t taken)
{
    if (taken == 0)
        return;
    cover(box, first + std::countr_zero(taken));
    cover(box, first + 31 - std::countl_zero(taken));
}

static void merge_portable(unsigned char *dest, const unsigned char *backdrop, const unsigned char *readback,
                           int first, int count, frame_box *covered)
{
    for (int i = first; i < first + count; ++i, readback += 3, backdrop += 4, dest += 4) {
        const uint32_t rgb = readback[0] | readback[1] << 8 | readback[2] << 16;
        if (rgb == key_rgb) {
            if (dest != backdrop)
                std::memcpy(dest, backdrop, 4);
            continue;
        }
        const uint32_t pixel = rgb | 0xFF000000u;
        std::memcpy(dest, &pixel, 4);
        if (covered)
            cover(*covered, i);
    }
}

#if defined(__SSE2__) || defined(_M_X64)
// Four read-back pixels, bytes 0 to 11 of v, spread to one word each with
// an opaque alpha. Each 64-bit half takes six bytes, two pixels.
static inline __m128i spread_rgb(__m128i v)
{
    const __m128i pairs = _mm_unpacklo_epi64(v, _mm_srli_si128(v, 6));
    const __m128i first = _mm_set1_epi64x(0x0000000000FFFFFF), second = _mm_set1_epi64x(0x00FFFFFF00000000);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    return _mm_or_si128(_mm_or_si128(_mm_and_si128(pairs, first), _mm_and_si128(_mm_slli_epi64(pairs, 8), second)),
                        alpha);
}

// Four pixels: the backdrop's where the spread read-back is the key.
// Returns bit p set where pixel p came from the read-back.
static inline unsigned merge_four(unsigned char *dest, const unsigned char *backdrop, __m128i spread)
{
    const __m128i keyed = _mm_cmpeq_epi32(spread, _mm_set1_epi32(static_cast<int>(key_rgb | 0xFF000000u)));
    const __m128i below = _mm_loadu_si128(reinterpret_cast<const __m128i *>(backdrop));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(dest),
                     _mm_or_si128(_mm_and_si128(keyed, below), _mm_andnot_si128(keyed, spread)));
    return ~static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(keyed))) & 0xF;
}

// The key repeated over 96 bytes, 32 pixels: from byte 16 * k (or 32 * k)
// on, the key's bytes as they fall at that phase of its repeat.
static constexpr auto key_repeat = [] {
    struct bytes {
        alignas(32) unsigned char byte[96];
    } out{};
    for (int i = 0; i < 96; ++i)
        out.byte[i] = colour_key[i % 3];
    return out;
}();
static const unsigned char *const key_bytes = key_repeat.byte;

static inline __m128i key_phase(int phase)
{
    return _mm_load_si128(reinterpret_cast<const __m128i *>(key_bytes + 16 * phase));
}

// Which of the sixteen bytes at `bytes` are the key's byte at their place;
// the first of them is byte 16 * phase of the key's repeat.
static inline __m128i key_matches(const unsigned char *bytes, int phase)
{
    return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes)), key_phase(phase));
}

// Nothing to do in place: the frame already holds what it keeps.
static inline void copy_pixels(unsigned char *dest, const unsigned char *backdrop, int bytes)
{
    if (dest == backdrop)
        return;
    for (int k = 0; k < bytes; k += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dest + k),
                         _mm_loadu_si128(reinterpret_cast<const __m128i *>(backdrop + k)));
}

// Sixteen pixels, 48 read-back bytes. Returns bit p set where pixel p came
// from the read-back.
static unsigned merge_sixteen(unsigned char *dest, const unsigned char *backdrop, const unsigned char *readback)
{
    const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(readback));
    const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(readback + 16));
    const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(readback + 32));
    // Bit b: read-back byte b is the key's byte at that place.
    const uint64_t matches = static_cast<uint64_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v0, key_phase(0)))) |
                             static_cast<uint64_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v1, key_phase(1)))) << 16 |
                             static_cast<uint64_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v2, key_phase(2)))) << 32;
    if (matches == 0xFFFFFFFFFFFF) {
        copy_pixels(dest, backdrop, 64);
        return 0;
    }
    const __m128i s0 = spread_rgb(v0);
    const __m128i s1 = spread_rgb(_mm_or_si128(_mm_srli_si128(v0, 12), _mm_slli_si128(v1, 4)));
    const __m128i s2 = spread_rgb(_mm_or_si128(_mm_srli_si128(v1, 8), _mm_slli_si128(v2, 8)));
    const __m128i s3 = spread_rgb(_mm_srli_si128(v2, 4));
    // Bit 3p is set where all three bytes of pixel p are the key's: inside
    // the cube none is, and the read-back is only spread out.
    if ((matches & matches >> 1 & matches >> 2 & 0x249249249249) == 0) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dest), s0);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dest + 16), s1);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dest + 32), s2);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dest + 48), s3);
        return 0xFFFF;
    }
    return merge_four(dest, backdrop, s0) | merge_four(dest + 16, backdrop + 16, s1) << 4 |
           merge_four(dest + 32, backdrop + 32, s2) << 8 | merge_four(dest + 48, backdrop + 48, s3) << 12;
}

// Pixels first to first + count - 1, the pointers at the first: thirty-two
// at a time, 96 read-back bytes in six loads. Most of a frame is the key,
// runs that are only a copy of the backdrop.
static void merge_pixels_sse2(unsigned char *dest, const unsigned char *backdrop, const unsigned char *readback,
                              int first, int count, frame_box *covered)
{
    const int whole = first + (count & ~31), end = first + count;
    for (int i = first; i < whole; i += 32, readback += 96, backdrop += 128, dest += 128) {
        __m128i same = key_matches(readback, 0);
        for (int k = 1; k < 6; ++k)
            same = _mm_and_si128(same, key_matches(readback + 16 * k, k % 3));
        if (_mm_movemask_epi8(same) == 0xFFFF) {
            copy_pixels(dest, backdrop, 128);
        } else {
            const unsigned taken =
                merge_sixteen(dest, backdrop, readback) | merge_sixteen(dest + 64, backdrop + 64, readback + 48) << 16;
            if (covered)
                cover_taken(*covered, i, taken);
        }
    }
    int done = whole;
    if (end - whole >= 16) {
        const unsigned taken = merge_sixteen(dest, backdrop, readback);
        if (covered)
            cover_taken(*covered, done, taken);
        dest += 64;
        backdrop += 64;
        readback += 48;
        done += 16;
    }
    merge_portable(dest, backdrop, readback, done, end - done, covered);
}
#endif

#if defined(__GNUC__) && defined(__x86_64__)
#define AVX2 __attribute__((target("avx2")))

// Eight read-back pixels, 24 bytes, as frame words with an opaque alpha:
// bytes 0 to 11 give the low four, bytes 12 to 23 (loaded from byte 8, so
// nothing past the 24 is read) the high four.
AVX2 static inline __m256i spread_eight(const unsigned char *readback)
{
    const __m256i bytes =
        _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(readback))),
                                _mm_loadu_si128(reinterpret_cast<const __m128i *>(readback + 8)), 1);
    const __m256i order = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                           4, 5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1);
    return _mm256_or_si256(_mm256_shuffle_epi8(bytes, order), _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
}

// Eight pixels: the backdrop's where the read-back is the key. Returns bit
// p set where pixel p came from the read-back.
AVX2 static inline unsigned merge_eight(unsigned char *dest, const unsigned char *backdrop,
                                        const unsigned char *readback)
{
    const __m256i pixels = spread_eight(readback);
    const __m256i keyed = _mm256_cmpeq_epi32(pixels, _mm256_set1_epi32(static_cast<int>(key_rgb | 0xFF000000u)));
    const __m256i below = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(backdrop));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(dest), _mm256_blendv_epi8(pixels, below, keyed));
    return ~static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(keyed))) & 0xFF;
}

AVX2 static inline __m256i key_matches_32(const unsigned char *bytes, int phase)
{
    return _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(bytes)),
                             _mm256_load_si256(reinterpret_cast<const __m256i *>(key_bytes + 32 * phase)));
}

// As the SSE2 loop, 32 pixels in three loads, and the pixels off the key
// spread with one shuffle for eight of them.
AVX2 static void merge_pixels_avx2(unsigned char *dest, const unsigned char *backdrop, const unsigned char *readback,
                                   int count, frame_box *covered)
{
    const int whole = count & ~31;
    for (int i = 0; i < whole; i += 32, readback += 96, backdrop += 128, dest += 128) {
        const __m256i same = _mm256_and_si256(
            _mm256_and_si256(key_matches_32(readback, 0), key_matches_32(readback + 32, 1)),
            key_matches_32(readback + 64, 2));
        if (_mm256_movemask_epi8(same) == -1) {
            copy_pixels(dest, backdrop, 128);
            continue;
        }
        uint32_t taken = 0;
        for (int k = 0; k < 4; ++k)
            taken |= merge_eight(dest + 32 * k, backdrop + 32 * k, readback + 24 * k) << 8 * k;
        if (covered)
            cover_taken(*covered, i, taken);
    }
    merge_pixels_sse2(dest, backdrop, readback, whole, count - whole, covered);
}
#undef AVX2
#endif

void merge_pixels(unsigned char *dest, const unsigned char *backdrop, const unsigned char *readback, int count,
                  frame_box *covered)
{
#if defined(__GNUC__) && defined(__x86_64__)
    if (wide_pixel_loops) {
        merge_pixels_avx2(dest, backdrop, readback, count, covered);
        return;
    }
#endif
#if defined(__SSE2__) || defined(_M_X64)
    merge_pixels_sse2(dest, backdrop, readback, 0, count, covered);
#else
    merge_portable(dest, backdrop, readback, 0, count, covered);
#endif
}

// Both layers hold the bottom row first, so index i is the same point in
// the read-back and the frame.
frame_box merge_readback()
{
    frame_box covered = no_pixels;
    merge_pixels(frame_layer, frame_layer, readback_layer, frame_pixels, &covered);
    return covered;
}
