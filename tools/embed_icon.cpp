// Writes a program's icon, from the PNG files the packages carry, as a C++
// source that the Linux build links into the program: the cardinals of an
// X window's _NET_WM_ICON (width, height, then each pixel as ARGB, rows
// from the top), one picture after the other. The layer's LoadIconA finds
// them as the program's icon, as Windows finds an icon resource in the
// .exe. Reads 8-bit RGB and RGBA pictures without interlacing, which is
// what tools/make_icons writes.
//   embed_icon OUT.cpp ICON.png...
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// ---- inflate ---------------------------------------------------------------------

struct bit_reader {
    // Borrowed, not owned: the vector must outlive the reader, and it is not changed while bits
    // are drawn from it.
    const std::vector<uint8_t> *data;
    size_t pos = 0;
    // Holds the `count` bits fetched but not yet used, the next one lowest.
    uint32_t buffer = 0;
    int count = 0;
    // Set once the data has run out and never cleared, so callers can take several values and test
    // it afterwards.
    bool overrun = false;
};

// Takes the next n bits, the first one read lowest, as deflate packs its numbers. With n = 0 it
// returns 0 and reads nothing, which the codes without extra bits rely on. Past the end it returns
// 0 as well, so a result counts only while overrun is false.
int bits(bit_reader &in, int n)
{
    // Bytes are fetched only when needed, so fewer than 8 bits are left over after a call. The
    // stored blocks in inflate depend on this.
    while (in.count < n) {
        if (in.pos >= in.data->size()) {
            in.overrun = true;
            return 0;
        }
        in.buffer |= static_cast<uint32_t>((*in.data)[in.pos++]) << in.count;
        in.count += 8;
    }
    const int value = static_cast<int>(in.buffer & ((1u << n) - 1));
    in.buffer >>= n;
    in.count -= n;
    return value;
}

// A canonical Huffman code: how many codes of each length, and the symbols
// in code order.
struct huffman {
    // count[0] collects the symbols that have no code; decode starts at length 1 and never looks
    // at it.
    int count[16];
    int symbol[320];
};

// A counting sort of the symbols by code length. Lengths {2, 1, 3, 3} give the symbol order 1, 0,
// 2, 3, which stands for the codes 0, 10, 110 and 111. The lengths must be 0 to 15, and n at most
// 320.
bool build(huffman &h, const int *lengths, int n)
{
    memset(h.count, 0, sizeof h.count);
    for (int i = 0; i < n; i++)
        h.count[lengths[i]]++;
    int offset[16];
    offset[1] = 0;
    for (int len = 1; len < 15; len++)
        offset[len + 1] = offset[len] + h.count[len];
    // Going up through the symbols keeps those of equal length in rising order, the order in which
    // a canonical code hands out its codes.
    for (int i = 0; i < n; i++)
        if (lengths[i] != 0)
            h.symbol[offset[lengths[i]]++] = i;
    return true;
}

// Lengthens the code a bit at a time; `first` is the lowest code of the current length and `index`
// the place of its symbol. With the code from build's example, bits 1, 1, 0 pass length 1 (first
// 0) and length 2 (first 2), then at length 3 code 6 equals first 6, and symbol[2] is 2. Returns
// -1 if no code matches.
int decode(bit_reader &in, const huffman &h)
{
    int code = 0, first = 0, index = 0;
    for (int len = 1; len < 16; len++) {
        code |= bits(in, 1);
        const int count = h.count[len];
        if (code - first < count)
            return h.symbol[index + code - first];
        index += count;
        first = (first + count) << 1;
        code <<= 1;
        if (in.overrun)
            break;
    }
    return -1;
}

// Indexed by symbol - 257: symbol 265 has base 11 and one extra bit, so it means a length of 11 or
// 12.
const int length_base[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                             31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const int length_extra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const int distance_base[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                               193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const int distance_extra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Decodes up to the end-of-block symbol 256. `out` is also the window that copies reach back into,
// so it must hold the output of the earlier blocks too.
bool inflate_block(bit_reader &in, const huffman &lit, const huffman &dist, std::vector<uint8_t> &out)
{
    for (;;) {
        const int symbol = decode(in, lit);
        if (symbol < 0 || in.overrun)
            return false;
        if (symbol < 256) {
            out.push_back(static_cast<uint8_t>(symbol));
            continue;
        }
        if (symbol == 256)
            return true;
        // Symbols 286 and 287 have places in the fixed code but no entry in the length tables.
        if (symbol - 257 >= 29)
            return false;
        const int length = length_base[symbol - 257] + bits(in, length_extra[symbol - 257]);
        const int d = decode(in, dist);
        if (d < 0 || d >= 30)
            return false;
        const size_t distance = static_cast<size_t>(distance_base[d] + bits(in, distance_extra[d]));
        // A copy may not start before the first byte of output. The overrun test here also covers
        // the length and distance bits read above.
        if (distance > out.size() || in.overrun)
            return false;
        // Byte by byte, because source and target may overlap: distance 1 and length 5 repeat the
        // last byte five times.
        for (int i = 0; i < length; i++)
            out.push_back(out[out.size() - distance]);
    }
}

// A zlib stream: two header bytes, deflate blocks, and a checksum not looked at.
bool inflate(const std::vector<uint8_t> &z, std::vector<uint8_t> &out)
{
    if (z.size() < 2 || (z[0] & 0x0F) != 8)
        return false;
    bit_reader in;
    in.data = &z;
    in.pos = 2;
    int last = 0;
    // If the data ends early, bits yields type 0, and the length test of the stored branch then
    // leaves the loop.
    while (!last) {
        last = bits(in, 1);
        const int type = bits(in, 2);
        if (type == 0) {
            // A stored block starts on a byte boundary. The bits dropped are the rest of the
            // current byte, so pos already stands on the next one.
            in.buffer = 0;
            in.count = 0;
            if (in.pos + 4 > z.size())
                return false;
            const size_t len = z[in.pos] | z[in.pos + 1] << 8;
            in.pos += 4;
            if (in.pos + len > z.size())
                return false;
            out.insert(out.end(), z.begin() + static_cast<long>(in.pos), z.begin() + static_cast<long>(in.pos + len));
            in.pos += len;
            continue;
        }
        huffman lit, dist;
        int lengths[320];
        if (type == 1) {
            for (int i = 0; i < 288; i++)
                lengths[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
            build(lit, lengths, 288);
            for (int i = 0; i < 30; i++)
                lengths[i] = 5;
            build(dist, lengths, 30);
        } else if (type == 2) {
            // The three counts are read in stream order. At most 288 + 32 lengths follow, which
            // just fills lengths[320].
            const int nlen = bits(in, 5) + 257, ndist = bits(in, 5) + 1, ncode = bits(in, 4) + 4;
            static const int order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
            int code_lengths[19] = {};
            // Lengths the stream leaves out stay 0, meaning no code.
            for (int i = 0; i < ncode; i++)
                code_lengths[order[i]] = bits(in, 3);
            huffman lencode;
            build(lencode, code_lengths, 19);
            int n = 0;
            // Literal and distance lengths form one sequence, and a repeat may run across the
            // border, so they are split only after the loop.
            while (n < nlen + ndist) {
                const int symbol = decode(in, lencode);
                if (symbol < 0 || in.overrun)
                    return false;
                if (symbol < 16) {
                    lengths[n++] = symbol;
                    continue;
                }
                int repeat = 0, value = 0;
                if (symbol == 16) {
                    if (n == 0)
                        return false;
                    value = lengths[n - 1];
                    repeat = 3 + bits(in, 2);
                } else if (symbol == 17) {
                    repeat = 3 + bits(in, 3);
                } else {
                    // Symbol 18: 11 to 138 zeros.
                    repeat = 11 + bits(in, 7);
                }
                if (n + repeat > nlen + ndist)
                    return false;
                while (repeat--)
                    lengths[n++] = value;
            }
            build(lit, lengths, nlen);
            build(dist, lengths + nlen, ndist);
        } else {
            return false;
        }
        if (!inflate_block(in, lit, dist, out))
            return false;
    }
    return true;
}

// ---- PNG -------------------------------------------------------------------------

uint32_t big_endian(const uint8_t *p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// Picks the neighbour nearest to a + b - c, ties going to a, then b. For a = 10, b = 20, c = 12
// the estimate is 18, the distances are 8, 2 and 6, and b is taken.
int paeth(int a, int b, int c)
{
    const int p = a + b - c, pa = p > a ? p - a : a - p, pb = p > b ? p - b : b - p, pc = p > c ? p - c : c - p;
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The picture as _NET_WM_ICON's cardinals: width, height, ARGB pixels.
bool read_png(const char *path, std::vector<uint32_t> &icon)
{
    FILE *f = fopen(path, "rb");
    if (!f)
        return false;
    std::vector<uint8_t> file;
    uint8_t chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0)
        file.insert(file.end(), chunk, chunk + n);
    fclose(f);
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || memcmp(file.data(), signature, 8) != 0)
        return false;
    uint32_t width = 0, height = 0;
    int channels = 0;
    std::vector<uint8_t> z;
    // A chunk is a length, a type, the body and a CRC, so 12 bytes besides the body.
    for (size_t pos = 8; pos + 12 <= file.size();) {
        const uint32_t len = big_endian(&file[pos]);
        if (pos + 12 + len > file.size())
            return false;
        const uint8_t *type = &file[pos + 4], *body = &file[pos + 8];
        if (memcmp(type, "IHDR", 4) == 0) {
            width = big_endian(body);
            height = big_endian(body + 4);
            // 8 bits a channel, RGB or RGBA, no interlacing.
            if (len < 13 || body[8] != 8 || (body[9] != 2 && body[9] != 6) || body[12] != 0)
                return false;
            channels = body[9] == 6 ? 4 : 3;
        } else if (memcmp(type, "IDAT", 4) == 0) {
            // The IDAT bodies are pieces of a single zlib stream and can be cut anywhere, so they
            // are joined before inflating.
            z.insert(z.end(), body, body + len);
        } else if (memcmp(type, "IEND", 4) == 0) {
            break;
        }
        pos += 12 + len;
    }
    if (channels == 0 || width == 0 || height == 0 || width > 1024 || height > 1024)
        return false;
    std::vector<uint8_t> raw;
    if (!inflate(z, raw))
        return false;
    // Each row of raw has a filter byte in front: an RGBA picture 16 wide has a stride of 64 and
    // rows 65 bytes apart.
    const size_t stride = width * channels;
    if (raw.size() < (stride + 1) * height)
        return false;
    std::vector<uint8_t> pixels(stride * height);
    for (uint32_t y = 0; y < height; y++) {
        const uint8_t filter = raw[y * (stride + 1)];
        const uint8_t *in = &raw[y * (stride + 1) + 1];
        uint8_t *row = &pixels[y * stride];
        const uint8_t *up = y > 0 ? &pixels[(y - 1) * stride] : nullptr;
        for (size_t x = 0; x < stride; x++) {
            // Neighbours come from the finished pixels, not from raw, hence the order left to
            // right and top to bottom. Those outside the picture count as 0.
            const int a = x >= static_cast<size_t>(channels) ? row[x - channels] : 0;
            const int b = up ? up[x] : 0;
            const int c = up && x >= static_cast<size_t>(channels) ? up[x - channels] : 0;
            int predicted = 0;
            switch (filter) {
            case 0: predicted = 0; break;
            case 1: predicted = a; break;
            case 2: predicted = b; break;
            case 3: predicted = (a + b) / 2; break;
            case 4: predicted = paeth(a, b, c); break;
            default: return false;
            }
            // The sum wraps modulo 256, as PNG filters require: 250 + 10 gives 4.
            row[x] = static_cast<uint8_t>(in[x] + predicted);
        }
    }
    // Nothing is appended until the whole picture is decoded, so a failure leaves icon as it was.
    icon.push_back(width);
    icon.push_back(height);
    for (size_t i = 0; i < static_cast<size_t>(width) * height; i++) {
        const uint8_t *p = &pixels[i * channels];
        const uint32_t alpha = channels == 4 ? p[3] : 255;
        icon.push_back(alpha << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
    }
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: embed_icon OUT.cpp ICON.png...\n");
        return 2;
    }
    std::vector<uint32_t> icon;
    // Every picture is read before any output is opened; one bad file ends the run with the old
    // output untouched.
    for (int i = 2; i < argc; i++) {
        if (!read_png(argv[i], icon)) {
            fprintf(stderr, "embed_icon: cannot read %s: not an 8-bit RGB or RGBA PNG without interlacing\n", argv[i]);
            return 1;
        }
    }
    // Written under a temporary name and renamed when complete, so a failed write leaves no
    // half-made source for the build to pick up.
    const std::string temporary = std::string(argv[1]) + ".tmp";
    FILE *out = fopen(temporary.c_str(), "w");
    if (!out)
        return 1;
    fprintf(out, "// Made by tools/embed_icon from the program's icons; not edited by hand.\n");
    fprintf(out, "#include <cstdint>\n\nextern \"C\" const uint32_t layer_program_icon[] = {\n");
    for (size_t i = 0; i < icon.size(); i++)
        fprintf(out, "0x%08x,%s", static_cast<unsigned>(icon[i]), i % 8 == 7 ? "\n" : "");
    fprintf(out, "};\nextern \"C\" const uint32_t layer_program_icon_length = %zu;\n", icon.size());
    // fclose flushes what is still buffered, so a write error may show only here.
    const bool written = fclose(out) == 0;
    if (!written || rename(temporary.c_str(), argv[1]) != 0) {
        remove(temporary.c_str());
        fprintf(stderr, "embed_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
