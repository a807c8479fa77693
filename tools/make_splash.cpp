// make_splash <out.bmp>: writes the start-up picture, a 360 x 200 bitmap of
// 24 bits: a white lens on a dark blue ground, a yellow fan of five rays
// meeting at its focus, and the name "Kalmo" in a 5 x 7 font.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// A row takes 360 x 3 = 1080 bytes, already a multiple of four, so no padding is added at this
// width. Write still handles widths that need it.
constexpr int Width = 360;
constexpr int Height = 200;

struct Rgb {
    std::uint8_t r, g, b;
};

constexpr Rgb Ground{0, 0, 64};
constexpr Rgb White{255, 255, 255};
constexpr Rgb Yellow{255, 255, 0};

class Picture {
public:
    Picture() : pixels(std::size_t(Width) * Height, Ground) {}
    void Put(int x, int y, Rgb c)
    {
        // Points outside the picture are dropped, so the drawing code may cross an edge. Without
        // the test on x, a point past the right edge would land in the next row.
        if (x >= 0 && x < Width && y >= 0 && y < Height)
            pixels[std::size_t(y) * Width + x] = c;
    }
    void Line(double x0, double y0, double x1, double y1, Rgb c)
    {
        // One step more than the longer side keeps neighbouring points less than a pixel apart, so
        // the line has no gaps. It also keeps the divisor above zero when both ends coincide. From
        // (130, 36) to (300, 80) the sides are 170 and 44, which gives 171 steps.
        const int steps = int(std::fmax(std::fabs(x1 - x0), std::fabs(y1 - y0))) + 1;
        for (int i = 0; i <= steps; ++i) {
            const double t = double(i) / steps;
            Put(int(std::lround(x0 + (x1 - x0) * t)), int(std::lround(y0 + (y1 - y0) * t)), c);
        }
    }
    // Rows bottom first, each padded to four bytes, blue-green-red.
    bool Write(const char* path) const
    {
        // Rounds the row up to a multiple of four: 1080 stays 1080, while a width of 361 would
        // turn 1083 into 1084.
        const int stride = (Width * 3 + 3) / 4 * 4;
        const std::uint32_t imageSize = std::uint32_t(stride) * Height;
        std::vector<std::uint8_t> file;
        auto u16 = [&](unsigned v) { file.push_back(v & 0xFF), file.push_back((v >> 8) & 0xFF); };
        auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
        file.push_back('B'), file.push_back('M');
        // The pixels start at 54, after a 14-byte file header and a 40-byte info header.
        u32(54 + imageSize), u32(0), u32(54);
        u32(40), u32(Width), u32(Height), u16(1), u16(24), u32(0), u32(imageSize), u32(2835), u32(2835), u32(0),
            u32(0);
        for (int y = Height - 1; y >= 0; --y) {
            for (int x = 0; x < Width; ++x) {
                const Rgb& c = pixels[std::size_t(y) * Width + x];
                file.push_back(c.b), file.push_back(c.g), file.push_back(c.r);
            }
            for (int pad = Width * 3; pad < stride; ++pad)
                file.push_back(0);
        }
        FILE* out = std::fopen(path, "wb");
        if (!out)
            return false;
        const bool ok = std::fwrite(file.data(), 1, file.size(), out) == file.size();
        // fclose stands first so that the file is closed even after a short write. Its result
        // counts too, as buffered bytes may fail to reach the disk only then.
        return std::fclose(out) == 0 && ok;
    }

private:
    std::vector<Rgb> pixels;
};

// A biconvex lens of half height h and half thickness w at (cx, cy): the
// pixels inside both arcs.
void Lens(Picture& p, int cx, int cy, int h, int w)
{
    // The radius of an arc through both tips and one side's middle. For h = 56 and w = 12 it is
    // (3136 + 144) / 24, about 136.7.
    const double r = (double(h) * h + double(w) * w) / (2.0 * w);
    for (int y = cy - h; y <= cy + h; ++y)
        for (int x = cx - w; x <= cx + w; ++x) {
            const double left = std::hypot(x - (cx - w + r), y - cy);
            const double right = std::hypot(x - (cx + w - r), y - cy);
            if (left <= r && right <= r)
                p.Put(x, y, White);
        }
}

// The letters of "Kalmo", 5 x 7, one string per row.
const char* const Glyphs[5][7] = {
    {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"},
    {".....", ".....", ".###.", "....#", ".####", "#...#", ".####"},
    {".##..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."},
    {".....", ".....", "##.#.", "#.#.#", "#.#.#", "#.#.#", "#.#.#"},
    {".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."},
};

// Letters advance by six columns, five drawn and one blank. At scale 5 the name is (4 * 6 + 5) * 5
// = 145 pixels wide and 35 high.
void Name(Picture& p, int x0, int y0, int scale)
{
    for (int letter = 0; letter < 5; ++letter)
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col)
                if (Glyphs[letter][row][col] == '#')
                    for (int dy = 0; dy < scale; ++dy)
                        for (int dx = 0; dx < scale; ++dx)
                            p.Put(x0 + (letter * 6 + col) * scale + dx, y0 + row * scale + dy, White);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_splash <out.bmp>\n");
        return 2;
    }
    Picture p;
    const int axis = 80, lensX = 130, focusX = 300;
    for (int k = -2; k <= 2; ++k) {
        const int y = axis + k * 22;
        p.Line(20, y, lensX, y, Yellow);
        p.Line(lensX, y, focusX, axis, Yellow);
    }
    // Drawn after the rays, so the white lens covers the points where they bend.
    Lens(p, lensX, axis, 56, 12);
    Name(p, 105, 160, 5);
    if (!p.Write(argv[1])) {
        std::fprintf(stderr, "make_splash: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
