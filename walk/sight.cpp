// The cells a frame hands to GL, found by a walk through open faces out from
// the eye. Each reached cell keeps the pixel rectangle through which the eye
// can see into it: the view for the eye's own cell, and for every other the
// bounds of the open faces it was entered through, cut by the rectangle of
// the cell they belong to. A face that turns away from the eye is neither
// looked through nor drawn, and a rectangle that holds no pixel centre ends
// the walk there.
#include "walk/sight.h"

#include <cmath>
#include <cstring>

#include "world/voxel_map.h"

sight_cell sight_walls[sight_capacity];
int sight_wall_count;
sight_cell sight_flags[sight_capacity];
int sight_flag_count;

namespace {

// Every cell within view_radius of an eye in the start cell lies within
// this many cells of it along each axis.
constexpr int reach = 13;
constexpr int box = 2 * reach + 1;
constexpr int box_cells = box * box * box;
static_assert(box_cells <= sight_capacity, "the lists hold every cell of the box");

// Pixel indices, both ends inside; empty when x0 > x1 or y0 > y1.
struct pixel_rect {
    int x0, y0, x1, y1;
};

pixel_rect rects[box_cells];
unsigned stamps[box_cells];  // a cell's rectangle is this frame's when its stamp is
unsigned stamp;
int layers[2][box_cells];    // the cells one and two steps out, as box indices

struct projection {
    eye_frame eye;
    float scale_x, scale_y;    // pixels per unit of x / depth and y / depth
    float centre_x, centre_y;  // where the forward direction lands
    int width, height;
};

bool empty(const pixel_rect &r) { return r.x0 > r.x1 || r.y0 > r.y1; }

pixel_rect meet(const pixel_rect &a, const pixel_rect &b)
{
    return {a.x0 > b.x0 ? a.x0 : b.x0, a.y0 > b.y0 ? a.y0 : b.y0, a.x1 < b.x1 ? a.x1 : b.x1,
            a.y1 < b.y1 ? a.y1 : b.y1};
}

pixel_rect join(const pixel_rect &a, const pixel_rect &b)
{
    return {a.x0 < b.x0 ? a.x0 : b.x0, a.y0 < b.y0 ? a.y0 : b.y0, a.x1 > b.x1 ? a.x1 : b.x1,
            a.y1 > b.y1 ? a.y1 : b.y1};
}

float dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The pixel centres inside the bounds of a face's picture: the face on the
// plane where `axis` equals `plane`, one cell wide around `centre` on the
// other two axes. The part nearer than the near plane is cut off first, as
// GL cuts it. A hundredth of a pixel more on each side keeps rounding from
// losing a pixel that GL draws.
pixel_rect face_rect(const projection &p, const float centre[3], int axis, float plane)
{
    const eye_frame &e = p.eye;
    float point[3] = {centre[0] - e.position[0], centre[1] - e.position[1], centre[2] - e.position[2]};
    point[axis] = plane - e.position[axis];
    const float middle[3] = {dot(e.right, point), dot(e.up, point), dot(e.forward, point)};
    const int b = (axis + 1) % 3, c = (axis + 2) % 3;
    const float half_b[3] = {0.5f * e.right[b], 0.5f * e.up[b], 0.5f * e.forward[b]};
    const float half_c[3] = {0.5f * e.right[c], 0.5f * e.up[c], 0.5f * e.forward[c]};
    float corner[4][3];
    const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 3; ++i)
            corner[k][i] = middle[i] + signs[k][0] * half_b[i] + signs[k][1] * half_c[i];

    // Cut at depth view_near: a quad gains at most one corner.
    float kept[5][3];
    int n = 0;
    for (int k = 0; k < 4; ++k) {
        const float *a = corner[k], *z = corner[(k + 1) % 4];
        const bool a_in = a[2] >= view_near, z_in = z[2] >= view_near;
        if (a_in) {
            std::memcpy(kept[n++], a, sizeof kept[0]);
        }
        if (a_in != z_in) {
            const float t = (view_near - a[2]) / (z[2] - a[2]);
            for (int i = 0; i < 3; ++i)
                kept[n][i] = a[i] + (z[i] - a[i]) * t;
            kept[n][2] = view_near;
            ++n;
        }
    }
    if (n == 0)
        return {1, 1, 0, 0};
    float low_x = INFINITY, low_y = INFINITY, high_x = -INFINITY, high_y = -INFINITY;
    for (int k = 0; k < n; ++k) {
        const float x = p.centre_x + p.scale_x * kept[k][0] / kept[k][2];
        const float y = p.centre_y + p.scale_y * kept[k][1] / kept[k][2];
        low_x = x < low_x ? x : low_x;
        high_x = x > high_x ? x : high_x;
        low_y = y < low_y ? y : low_y;
        high_y = y > high_y ? y : high_y;
    }
    // Pixel i has its centre at i + 0.5. Bounds far outside the view are
    // clamped before they are turned into ints.
    constexpr float slack = 0.01f;
    auto first = [](float v, int size) {
        v = std::ceil(v - 0.5f - slack);
        return v < 0 ? 0 : v > size ? size : static_cast<int>(v);
    };
    auto last = [](float v, int size) {
        v = std::floor(v - 0.5f + slack);
        return v < -1 ? -1 : v > size - 1 ? size - 1 : static_cast<int>(v);
    };
    return {first(low_x, p.width), first(low_y, p.height), last(high_x, p.width), last(high_y, p.height)};
}

int box_index(const int cell[3], const int start[3])
{
    return ((cell[2] - start[2] + reach) * box + (cell[1] - start[1] + reach)) * box + (cell[0] - start[0] + reach);
}

float squared_distance(const int cell[3], const float position[3])
{
    float sum = 0;
    for (int a = 0; a < 3; ++a) {
        const float d = static_cast<float>(cell[a]) - position[a];
        sum += d * d;
    }
    return sum;
}

}  // namespace

eye_frame eye_from_pose(const view_pose &pose)
{
    constexpr float degree = 3.14159265f / 180.0f;
    const float h = pose.heading_degrees * degree, p = pose.pitch_degrees * degree;
    const float ch = std::cos(h), sh = std::sin(h), cp = std::cos(p), sp = std::sin(p);
    eye_frame e;
    e.position[0] = pose.x;
    e.position[1] = pose.y;
    e.position[2] = pose.level;
    // Right is the heading turned a quarter toward south, and up is toward
    // the higher level: with column, row, level this frame is mirrored,
    // which the cells' own mirroring (walk_view.cpp) undoes.
    const float right[3] = {-sh, ch, 0}, up[3] = {-sp * ch, -sp * sh, cp}, forward[3] = {cp * ch, cp * sh, sp};
    std::memcpy(e.right, right, sizeof right);
    std::memcpy(e.up, up, sizeof up);
    std::memcpy(e.forward, forward, sizeof forward);
    return e;
}

view_lens lens_for(int width, int height)
{
    return {width, height, view_tan_y * static_cast<float>(width) / static_cast<float>(height), view_tan_y};
}

void find_visible_cells(const eye_frame &eye, const view_lens &lens)
{
    sight_wall_count = 0;
    sight_flag_count = 0;
    const float *e = eye.position;
    const int start[3] = {static_cast<int>(std::floor(e[0] + 0.5f)), static_cast<int>(std::floor(e[1] + 0.5f)),
                          static_cast<int>(std::floor(e[2] + 0.5f))};
    if (!cell_is_open(start[0], start[1], start[2]) || lens.width <= 0 || lens.height <= 0)
        return;

    projection p;
    p.eye = eye;
    p.width = lens.width;
    p.height = lens.height;
    p.scale_x = static_cast<float>(lens.width) / (2 * lens.tan_x);
    p.scale_y = static_cast<float>(lens.height) / (2 * lens.tan_y);
    p.centre_x = static_cast<float>(lens.width) / 2;
    p.centre_y = static_cast<float>(lens.height) / 2;
    const pixel_rect whole = {0, 0, lens.width - 1, lens.height - 1};

    if (++stamp == 0) {
        std::memset(stamps, 0, sizeof stamps);
        stamp = 1;
    }

    // Seeds: every open cell that reaches into the sphere around the eye in
    // which the near plane's corners lie. A face nearer than the near plane
    // is cut away before it is looked through, so the cells beyond it must
    // start with the whole view. Mostly this is the eye's own cell alone;
    // halfway through a step it is both cells.
    const float seed_radius = 1.01f * view_near * std::sqrt(1 + lens.tan_x * lens.tan_x + lens.tan_y * lens.tan_y);
    int seeds[27][4];
    int seed_count = 0;
    for (int dl = -1; dl <= 1; ++dl)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int cell[3] = {start[0] + dx, start[1] + dy, start[2] + dl};
                if (!cell_is_open(cell[0], cell[1], cell[2]))
                    continue;
                float gap = 0;
                for (int a = 0; a < 3; ++a) {
                    const float d = std::fabs(e[a] - static_cast<float>(cell[a])) - 0.5f;
                    gap += d > 0 ? d * d : 0;
                }
                if (gap > seed_radius * seed_radius)
                    continue;
                seeds[seed_count][0] = cell[0];
                seeds[seed_count][1] = cell[1];
                seeds[seed_count][2] = cell[2];
                seeds[seed_count][3] = (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy) + (dl < 0 ? -dl : dl);
                ++seed_count;
            }

    // Every face looked through turns away from the eye, so it leads one
    // step farther from the start cell along its axis: the cells of one
    // step count have all their rectangles before the next count begins.
    int counts[2] = {0, 0};
    int now = 0;
    for (int steps = 0;; ++steps, now ^= 1) {
        int *cells = layers[now];
        for (int s = 0; s < seed_count; ++s) {
            if (seeds[s][3] != steps)
                continue;
            const int i = box_index(seeds[s], start);
            if (stamps[i] != stamp) {
                stamps[i] = stamp;
                cells[counts[now]++] = i;
            }
            rects[i] = whole;
        }
        if (counts[now] == 0 && steps > 3)
            break;
        int *next = layers[now ^ 1];
        counts[now ^ 1] = 0;
        for (int k = 0; k < counts[now]; ++k) {
            const int i = cells[k];
            const int cell[3] = {i % box - reach + start[0], i / box % box - reach + start[1],
                                 i / (box * box) - reach + start[2]};
            const float centre[3] = {static_cast<float>(cell[0]), static_cast<float>(cell[1]),
                                     static_cast<float>(cell[2])};
            const pixel_rect through = rects[i];
            bool shows = false;
            for (int axis = 0; axis < 3; ++axis) {
                for (int sign = -1; sign <= 1; sign += 2) {
                    const float plane = centre[axis] + 0.5f * static_cast<float>(sign);
                    if (sign > 0 ? !(e[axis] < plane) : !(e[axis] > plane))
                        continue;  // the face turns away from the eye
                    int beyond[3] = {cell[0], cell[1], cell[2]};
                    beyond[axis] += sign;
                    if (beyond[0] < 0 || beyond[0] >= map_size || beyond[1] < 0 || beyond[1] >= map_size ||
                        beyond[2] < 0 || beyond[2] >= map_levels)
                        continue;  // no face is drawn toward the outside
                    const unsigned char held = dungeon_map[cell_index(beyond[0], beyond[1], beyond[2])];
                    if (held == 1) {
                        if (!shows && !empty(meet(face_rect(p, centre, axis, plane), through)))
                            shows = true;
                    } else if (held == 0) {
                        if (squared_distance(beyond, e) > view_radius * view_radius)
                            continue;
                        const pixel_rect seen = meet(face_rect(p, centre, axis, plane), through);
                        if (empty(seen))
                            continue;
                        const int j = box_index(beyond, start);
                        if (stamps[j] != stamp) {
                            stamps[j] = stamp;
                            rects[j] = seen;
                            next[counts[now ^ 1]++] = j;
                        } else {
                            rects[j] = join(rects[j], seen);
                        }
                    }
                    // Any other value is neither open nor drawn as rock.
                }
            }
            if (shows)
                sight_walls[sight_wall_count++] = {cell[0], cell[1], cell[2]};
            if (flag_map[cell_index(cell[0], cell[1], cell[2])] == 1)
                sight_flags[sight_flag_count++] = {cell[0], cell[1], cell[2]};
        }
    }
}
