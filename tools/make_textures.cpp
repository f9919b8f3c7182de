// Writes the program's five cube textures as 24-bit BMP files into the folder
// named on the command line: three kinds of old brick wall, a landscape
// picture and a number plate showing 4. Everything is generated here from a
// fixed seed, so every build writes the same files.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/frame_layers.h"
#include "tools/whole_file.h"
#include "world/textures.h"

namespace {

constexpr int size = 128;  // texels a side; a power of two, as GL 1.1 needs

struct colour {
    float r, g, b;
};

struct picture {
    // Row 0 is the top row here; the BMP writer turns it bottom-up.
    std::vector<colour> texels = std::vector<colour>(size * size, colour{0, 0, 0});
};

colour mix(colour a, colour b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

colour scale(colour a, float k) { return {a.r * k, a.g * k, a.b * k}; }

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float smoothstep(float e0, float e1, float x)
{
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// ---- noise -----------------------------------------------------------------------

uint32_t hash3(int x, int y, int seed)
{
    uint32_t h = (uint32_t)x * 0x8da6b343u ^ (uint32_t)y * 0xd8163841u ^ (uint32_t)seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

float hash01(int x, int y, int seed) { return (hash3(x, y, seed) & 0xffffff) / float(0x1000000); }

// Value noise on a lattice that repeats every `period` cells, so that a
// texture made of it tiles.
float value_noise(float x, float y, int period, int seed)
{
    int x0 = (int)std::floor(x), y0 = (int)std::floor(y);
    float fx = x - x0, fy = y - y0;
    auto at = [&](int i, int j) {
        int pi = ((i % period) + period) % period, pj = ((j % period) + period) % period;
        return hash01(pi, pj, seed);
    };
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

// Fractal noise over texel coordinates, 0..1, tiling over the texture.
float fbm(float x, float y, int cells, int octaves, int seed)
{
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        float k = float(cells << o) / size;
        sum += amp * value_noise(x * k, y * k, cells << o, seed + o * 101);
        norm += amp;
        amp *= 0.5f;
    }
    return sum / norm;
}

// ---- brick walls ------------------------------------------------------------------

struct brick_style {
    int rows;              // courses over the texture
    int bricks;            // bricks per course
    float mortar;          // joint width in texels
    colour brick_dark, brick_light;
    colour mortar_colour;
    float variation;       // how much bricks differ from each other
    float erosion;         // how ragged the brick edges are
    float jitter;          // random shift of each course, in bricks
    colour drip_colour;    // what runs down the wall: soot, rust, water marks
    float drips;
    colour moss_colour;    // grows in the joints and low down
    float moss;
    float odd_brick;       // chance of a brick from another batch
    colour odd_colour;
    int seed;
};

picture brick_wall(const brick_style &s)
{
    picture p;
    float course = float(size) / s.rows;
    float brick_w = float(size) / s.bricks;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float fx = x + 0.5f, fy = y + 0.5f;
            int row = (int)(fy / course);
            float shift = (row % 2 ? 0.5f : 0.0f) + s.jitter * (hash01(row, 7, s.seed) - 0.5f);
            float bx = fx / brick_w + shift;
            int col = (int)std::floor(bx);
            int col_wrapped = ((col % s.bricks) + s.bricks) % s.bricks;
            float u = (bx - col) * brick_w;       // texels from the brick's left edge
            float v = fy - row * course;          // texels from its top edge
            float edge = std::min(std::min(u, brick_w - u), std::min(v, course - v));

            // Ragged edges: the joint widens where the noise eats the corners.
            float ragged = s.erosion * (fbm(fx, fy, 16, 3, s.seed + 1) - 0.5f) * 2;
            float chip = hash01(row, col_wrapped, s.seed + 2) < 0.25f ? s.erosion * 0.8f : 0.0f;
            float joint = s.mortar * 0.5f + ragged + chip * smoothstep(0.55f, 0.8f, fbm(fx, fy, 8, 2, s.seed + 3));

            float grain = fbm(fx, fy, 32, 3, s.seed + 4);
            float blotch = fbm(fx, fy, 8, 3, s.seed + 5);
            colour c;
            if (edge < joint) {
                // Mortar, shaded darker deep in the joint and under each course.
                float depth = 1.0f - 0.35f * (1.0f - edge / std::max(joint, 0.01f));
                float under = v < course * 0.5f ? 0.85f : 1.0f;
                c = scale(s.mortar_colour, (0.8f + 0.4f * grain) * depth * under);
            } else {
                float tone = hash01(row, col_wrapped, s.seed + 6);
                c = mix(s.brick_dark, s.brick_light, clamp01(0.5f + (tone - 0.5f) * s.variation * 2));
                if (hash01(row, col_wrapped, s.seed + 7) < s.odd_brick) c = s.odd_colour;
                c = scale(c, 0.75f + 0.5f * grain);
                c = scale(c, 0.85f + 0.3f * blotch);
                // Worn faces catch the light on the top and left edges.
                float inside = edge - joint;
                if (inside < 2.0f) {
                    bool lit = (v < course - v) ? true : (u < brick_w - u && u < v);
                    float k = 1.0f - inside / 2.0f;
                    c = scale(c, lit ? 1.0f + 0.25f * k : 1.0f - 0.3f * k);
                }
                // Pits in old brick.
                if (hash01(x, y, s.seed + 8) < 0.02f) c = scale(c, 0.7f);
            }
            // Drips: narrow wavy streaks from random points, fading as they run.
            float drip = 0;
            for (int d = 0; d < 12; ++d) {
                float x0 = hash01(d, 1, s.seed + 9) * size, y0 = hash01(d, 2, s.seed + 9) * size * 0.6f;
                float len = 20 + hash01(d, 3, s.seed + 9) * 70, half = 1.5f + hash01(d, 4, s.seed + 9) * 2.5f;
                if (fy < y0 || fy > y0 + len) continue;
                float wobble = 2.0f * (value_noise(fy / 12, (float)d, 64, s.seed + 10) - 0.5f);
                float dx = std::abs(fx - x0 - wobble);
                if (dx < half) drip = std::max(drip, (1 - (fy - y0) / len) * smoothstep(half, 0, dx));
            }
            c = mix(c, s.drip_colour, clamp01(drip * s.drips));
            // Moss: patches, thickest in the joints and towards the ground.
            float patch = smoothstep(0.5f, 0.72f, fbm(fx, fy, 8, 4, s.seed + 11));
            float moss = s.moss * patch * (edge < joint ? 1.0f : 0.4f) * (0.35f + 0.65f * fy / size);
            c = mix(c, scale(s.moss_colour, 0.7f + 0.6f * grain), clamp01(moss));
            p.texels[y * size + x] = c;
        }
    }
    return p;
}

// ---- a landscape photograph -------------------------------------------------------

// A skyline: the y of its top at x, from `base` up by at most `height`.
// Sharp crests come from folding the noise (1 - |2n - 1|).
float skyline(float x, int cells, int seed, float height, float base, bool sharp)
{
    float h = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < 5; ++o) {
        float k = float(cells << o) / size;
        float n = value_noise(x * k, 0.5f, cells << o, seed + o * 31);
        if (sharp) n = 1 - std::abs(2 * n - 1);
        h += amp * n;
        norm += amp;
        amp *= 0.45f;
    }
    h /= norm;
    if (sharp) h = h * h;
    return base - height * h;
}

picture landscape()
{
    picture p;
    const float horizon = 80.5f;  // the lake's far shore
    const colour sky_top{0.16f, 0.33f, 0.68f}, sky_low{0.72f, 0.82f, 0.92f};
    const colour sun{1.0f, 0.93f, 0.75f};
    const float sun_x = 104, sun_y = 20;
    auto sky = [&](float x, float y) {
        float t = clamp01(y / horizon);
        colour c = mix(sky_top, sky_low, std::pow(t, 0.8f));
        float d = std::hypot(x - sun_x, y - sun_y);
        c = mix(c, sun, clamp01(0.9f * std::exp(-d / 14.0f)));
        if (d < 4.0f) c = mix(c, colour{1, 1, 0.95f}, smoothstep(4.0f, 3.0f, d));
        // Clouds: thresholded noise, lit from the sun's side, flatter near the horizon.
        float n = fbm(x, y * 2.2f, 4, 5, 40);
        float cover = smoothstep(0.52f, 0.68f, n) * (1.0f - smoothstep(45, 70, y)) * smoothstep(8, 20, d);
        float shade = fbm(x + 3, y * 2.2f + 4, 4, 5, 40);
        colour cloud = mix(colour{0.98f, 0.97f, 0.95f}, colour{0.62f, 0.64f, 0.7f}, clamp01((shade - n) * 6 + 0.4f));
        return mix(c, cloud, cover);
    };
    // Everything above the lake's far shore; the lake mirrors it.
    auto above = [&](float fx, float fy) {
        colour c = sky(fx, fy);
        // Far mountains, blue with haze, with snow on the peaks.
        float far = skyline(fx, 2, 60, 62, horizon - 2, true);
        if (fy > far) {
            float rock = fbm(fx, fy * 1.5f, 16, 4, 61);
            // Gullies run down the slopes; the sun on the right lights their left sides.
            float gully = fbm(fx * 1.5f, fy * 0.8f, 16, 3, 62) - fbm(fx * 1.5f + 1.2f, fy * 0.8f, 16, 3, 62);
            colour m = mix(colour{0.26f, 0.28f, 0.36f}, colour{0.52f, 0.52f, 0.58f}, clamp01(rock - 0.1f + gully * 4));
            float snow_line = 46 + 10 * fbm(fx, fy, 16, 3, 63);
            float snow = smoothstep(snow_line + 1.5f, snow_line - 1.5f, fy) * smoothstep(0.35f, 0.5f, rock + gully * 2);
            m = mix(m, scale(colour{0.95f, 0.96f, 1.0f}, 0.9f + gully * 3), snow);
            float haze = 0.15f + 0.35f * smoothstep(far + 10, horizon, fy);
            c = mix(m, sky_low, haze);
        }
        // Near hills, green with woods, darker towards the viewer.
        float near = skyline(fx + 40, 3, 70, 18, horizon + 1, false);
        if (fy > near) {
            float wood = fbm(fx, fy, 32, 3, 71);
            colour h = mix(colour{0.12f, 0.24f, 0.09f}, colour{0.34f, 0.48f, 0.18f}, smoothstep(0.35f, 0.65f, wood));
            // Single trees as dark specks along the crest.
            if (fy < near + 3 && hash01((int)fx, (int)fy, 72) < 0.3f) h = scale(h, 0.6f);
            c = mix(h, sky_low, 0.15f);
        }
        return c;
    };
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float fx = x + 0.5f, fy = y + 0.5f;
            colour c = above(fx, fy);
            if (fy >= horizon) {
                // The lake mirrors the sky and hills, broken up by ripples; a
                // grassy shore at the bottom.
                float depth = (fy - horizon) / (size - horizon);
                float ripple = (fbm(fx * 0.5f, fy * 3, 8, 3, 80) - 0.5f) * 6 * depth;
                float my = 2 * horizon - fy + ripple;
                colour mirror = above(fx + ripple, std::clamp(my, 0.0f, horizon - 0.01f));
                colour water = mix(scale(mirror, 0.78f), colour{0.1f, 0.2f, 0.25f}, 0.25f + 0.35f * depth);
                float glint = std::exp(-std::abs(fx - sun_x) / 4.0f) * smoothstep(0.55f, 0.7f, fbm(fx, fy * 4, 16, 2, 81));
                c = mix(water, colour{1, 0.95f, 0.8f}, clamp01(glint * (1 - depth)));
                float shore = 116 + 6 * (fbm(fx, 0.5f, 6, 3, 82) - 0.5f) * 2;
                if (fy > shore) {
                    float grass = fbm(fx * 2, fy, 32, 3, 83);
                    c = mix(colour{0.2f, 0.3f, 0.08f}, colour{0.5f, 0.55f, 0.22f}, grass);
                    if (fy < shore + 1.5f) c = scale(c, 0.6f);  // the bank's shadow
                }
            }
            // What a small camera adds: grain and darker corners.
            float grain = (hash01(x, y, 90) - 0.5f) * 0.03f;
            float dx = (fx - size / 2.0f) / size, dy = (fy - size / 2.0f) / size;
            float vignette = 1.0f - 0.45f * (dx * dx + dy * dy) * 2;
            c = scale(c, vignette);
            c = {c.r + grain, c.g + grain, c.b + grain};
            p.texels[y * size + x] = c;
        }
    }
    return p;
}

// ---- a number plate showing 4 -------------------------------------------------------

struct point {
    float x, y;
};

// Even-odd rule over all contours, so that a contour inside another is a hole.
bool inside(const std::vector<std::vector<point>> &contours, float x, float y)
{
    bool in = false;
    for (const auto &c : contours) {
        for (size_t i = 0, j = c.size() - 1; i < c.size(); j = i++) {
            if ((c[i].y > y) != (c[j].y > y) &&
                x < (c[j].x - c[i].x) * (y - c[i].y) / (c[j].y - c[i].y) + c[i].x)
                in = !in;
        }
    }
    return in;
}

picture number_plate()
{
    // The digit on a 100 x 100 grid, y down: an outline and its counter.
    const std::vector<std::vector<point>> four = {
        {{55, 13}, {73, 13}, {73, 57}, {83, 57}, {83, 71}, {73, 71}, {73, 87}, {57, 87}, {57, 71}, {18, 71}, {18, 58}},
        {{57, 33}, {57, 57}, {37, 57}},
    };
    const colour enamel{0.1f, 0.25f, 0.62f}, rim{0.88f, 0.88f, 0.84f}, digit{0.97f, 0.96f, 0.9f};
    picture p;
    const int ss = 4;  // samples a side per texel, for smooth edges
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            colour sum{0, 0, 0};
            for (int sy = 0; sy < ss; ++sy) {
                for (int sx = 0; sx < ss; ++sx) {
                    float px = (x + (sx + 0.5f) / ss) * 100.0f / size;
                    float py = (y + (sy + 0.5f) / ss) * 100.0f / size;
                    // The plate: a rounded square with a light rim and a bevel.
                    float ex = std::max(std::abs(px - 50) - 38, 0.0f), ey = std::max(std::abs(py - 50) - 38, 0.0f);
                    float corner = std::hypot(ex, ey);  // 0 inside the inner square
                    colour c;
                    if (corner > 9) {
                        c = scale(rim, 0.55f);  // the wall the plate hangs on
                    } else if (corner > 6) {
                        // The rim, lit from the top left.
                        float lit = (px + py < 100) ? 1.1f : 0.8f;
                        c = scale(rim, lit);
                    } else if (corner > 4.5f) {
                        c = scale(enamel, 0.6f);  // the groove inside the rim
                    } else {
                        c = enamel;
                        float wear = fbm(px * size / 100, py * size / 100, 8, 4, 120);
                        c = scale(c, 0.85f + 0.3f * wear);
                        if (inside(four, px - 2.2f, py - 2.2f)) c = scale(c, 0.55f);  // drop shadow
                        if (inside(four, px, py)) c = scale(digit, 0.93f + 0.1f * wear);
                    }
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                }
            }
            p.texels[y * size + x] = scale(sum, 1.0f / (ss * ss));
        }
    }
    // Four screws in the rim's corners.
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            for (float cx : {8.0f, 120.0f}) {
                for (float cy : {8.0f, 120.0f}) {
                    float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
                    if (d < 3.2f) {
                        float k = 0.7f + 0.4f * (cx - x + cy - y) / 6.4f;
                        colour c = scale(colour{0.7f, 0.7f, 0.72f}, k);
                        if (std::abs(x + 0.5f - cx) < 0.6f) c = scale(c, 0.5f);  // the slot
                        p.texels[y * size + x] = c;
                    }
                }
            }
        }
    }
    return p;
}

// ---- writing -------------------------------------------------------------------------

void put16(std::vector<unsigned char> &out, int v)
{
    out.push_back((unsigned char)v);
    out.push_back((unsigned char)(v >> 8));
}

void put32(std::vector<unsigned char> &out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back((unsigned char)(v >> (8 * i)));
}

unsigned char to_byte(float v) { return (unsigned char)std::lround(clamp01(v) * 255.0f); }

bool write_bmp(const std::filesystem::path &path, const picture &p)
{
    const uint32_t row_bytes = size * 3;  // a multiple of 4 at this size: no padding
    const uint32_t pixel_bytes = row_bytes * size;
    std::vector<unsigned char> out;
    out.push_back('B');
    out.push_back('M');
    put32(out, 54 + pixel_bytes);
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, size);
    put32(out, size);  // positive: rows bottom-up
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);
    put32(out, pixel_bytes);
    put32(out, 2835);  // 72 dots per inch
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    for (int y = size - 1; y >= 0; --y) {
        for (int x = 0; x < size; ++x) {
            // The colour key must never appear, or the backdrop shows through the cube.
            colour c = p.texels[y * size + x];
            unsigned char r = to_byte(c.r), g = to_byte(c.g), b = to_byte(c.b);
            if (r == colour_key[0] && g == colour_key[1] && b == colour_key[2]) b = colour_key[2] - 1;
            out.push_back(b);
            out.push_back(g);
            out.push_back(r);
        }
    }
    return write_whole_file(path, out);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_textures <folder>\n");
        return 2;
    }
    std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "make_textures: cannot make %s: %s\n", argv[1], ec.message().c_str());
        return 1;
    }

    // Red running bond, the program's first texture on the cube.
    brick_style red{};
    red.rows = 8;
    red.bricks = 3;
    red.mortar = 3.0f;
    red.brick_dark = {0.45f, 0.16f, 0.1f};
    red.brick_light = {0.72f, 0.34f, 0.22f};
    red.mortar_colour = {0.62f, 0.6f, 0.55f};
    red.variation = 0.6f;
    red.erosion = 0.8f;
    red.jitter = 0.0f;
    red.drip_colour = {0.16f, 0.13f, 0.12f};
    red.drips = 0.35f;
    red.moss_colour = {0.3f, 0.36f, 0.16f};
    red.moss = 0.15f;
    red.odd_brick = 0.08f;
    red.odd_colour = {0.36f, 0.14f, 0.12f};
    red.seed = 1000;

    // Very old, dark and uneven, with moss in the joints and low down.
    brick_style mossy = red;
    mossy.rows = 8;
    mossy.bricks = 2;
    mossy.mortar = 4.0f;
    mossy.brick_dark = {0.3f, 0.15f, 0.12f};
    mossy.brick_light = {0.55f, 0.32f, 0.22f};
    mossy.mortar_colour = {0.45f, 0.46f, 0.38f};
    mossy.variation = 0.8f;
    mossy.erosion = 1.6f;
    mossy.jitter = 0.5f;
    mossy.drip_colour = {0.12f, 0.16f, 0.1f};
    mossy.drips = 0.45f;
    mossy.moss_colour = {0.24f, 0.38f, 0.12f};
    mossy.moss = 0.85f;
    mossy.odd_brick = 0.12f;
    mossy.odd_colour = {0.25f, 0.2f, 0.18f};
    mossy.seed = 2000;

    // Pale yellow stock bricks, sooted, with a few red ones patched in.
    brick_style yellow = red;
    yellow.rows = 8;
    yellow.bricks = 4;
    yellow.mortar = 2.5f;
    yellow.brick_dark = {0.6f, 0.5f, 0.3f};
    yellow.brick_light = {0.85f, 0.76f, 0.52f};
    yellow.mortar_colour = {0.7f, 0.68f, 0.62f};
    yellow.variation = 0.5f;
    yellow.erosion = 0.6f;
    yellow.drip_colour = {0.14f, 0.12f, 0.1f};
    yellow.drips = 0.7f;
    yellow.moss = 0.0f;
    yellow.odd_brick = 0.1f;
    yellow.odd_colour = {0.62f, 0.28f, 0.18f};
    yellow.seed = 3000;

    // Slot by slot, as the program loads them: a lake, three brick walls and
    // a number plate.
    const picture images[texture_count] = {
        landscape(), brick_wall(red), brick_wall(mossy), number_plate(), brick_wall(yellow),
    };
    for (int slot = 0; slot < texture_count; ++slot) {
        const std::filesystem::path path = folder / texture_files[slot];
        if (!write_bmp(path, images[slot])) {
            std::fprintf(stderr, "make_textures: cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    return 0;
}
