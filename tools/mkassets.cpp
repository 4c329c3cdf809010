// Writes the generated files of the installation folder: the two status icons
// and the two default sounds. Usage: mkassets <folder>
//   <folder>/icon/t64.ico    running: green disc with a white check
//   <folder>/icon/t64b.ico   stopped: red disc with a white bar
//   <folder>/sound/rmd.wav   reminder: two rising notes
//   <folder>/sound/shutd.wav shutdown warning: a falling sweep
// Each icon holds a 32x32 and a 16x16 image, 32-bit BGRA with an AND mask.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& b, unsigned v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}

void put32(Bytes& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

void putTag(Bytes& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

struct Rgba {
    double r, g, b, a;
};

// Colour of a point of the unit square (0..1, y downwards).
using Shader = std::function<Rgba(double x, double y)>;

double segmentDistance(double px, double py, double ax, double ay, double bx, double by) {
    double dx = bx - ax, dy = by - ay;
    double t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
    t = std::clamp(t, 0.0, 1.0);
    double cx = ax + t * dx - px, cy = ay + t * dy - py;
    return std::sqrt(cx * cx + cy * cy);
}

Rgba disc(double x, double y, Rgba fill, Rgba rim, bool mark) {
    const Rgba none{0, 0, 0, 0};
    const Rgba white{1, 1, 1, 1};
    double r = std::hypot(x - 0.5, y - 0.5);
    if (r > 0.47) return none;
    if (mark) return white;
    return r > 0.40 ? rim : fill;
}

Rgba running(double x, double y) {
    bool mark = segmentDistance(x, y, 0.27, 0.52, 0.43, 0.68) < 0.07 ||
                segmentDistance(x, y, 0.43, 0.68, 0.74, 0.33) < 0.07;
    return disc(x, y, {0.13, 0.70, 0.25, 1}, {0.05, 0.45, 0.14, 1}, mark);
}

Rgba stopped(double x, double y) {
    bool mark = std::fabs(y - 0.5) < 0.09 && std::fabs(x - 0.5) < 0.27;
    return disc(x, y, {0.80, 0.16, 0.14, 1}, {0.50, 0.08, 0.08, 1}, mark);
}

// One ICO image: BITMAPINFOHEADER (double height), bottom-up BGRA rows,
// then the 1-bit AND mask (set = transparent), rows padded to 32 bits.
Bytes iconImage(int size, const Shader& shade) {
    const int ss = 4; // supersampling per axis, for smooth edges
    std::vector<Rgba> px(size * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Rgba sum{0, 0, 0, 0};
            for (int sy = 0; sy < ss; ++sy)
                for (int sx = 0; sx < ss; ++sx) {
                    Rgba c = shade((x + (sx + 0.5) / ss) / size, (y + (sy + 0.5) / ss) / size);
                    sum.r += c.r * c.a;
                    sum.g += c.g * c.a;
                    sum.b += c.b * c.a;
                    sum.a += c.a;
                }
            Rgba& p = px[y * size + x];
            p.a = sum.a / (ss * ss);
            if (sum.a > 0) p = {sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, p.a};
        }

    const int maskRow = ((size + 31) / 32) * 4;
    Bytes b;
    put32(b, 40);
    put32(b, size);
    put32(b, size * 2);
    put16(b, 1);
    put16(b, 32);
    put32(b, 0);
    put32(b, size * size * 4 + maskRow * size);
    for (int i = 0; i < 4; ++i) put32(b, 0);
    auto byte = [](double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x) {
            const Rgba& p = px[y * size + x];
            b.push_back(byte(p.b));
            b.push_back(byte(p.g));
            b.push_back(byte(p.r));
            b.push_back(byte(p.a));
        }
    for (int y = size - 1; y >= 0; --y) {
        Bytes row(maskRow, 0);
        for (int x = 0; x < size; ++x)
            if (px[y * size + x].a < 0.5) row[x / 8] |= 0x80 >> (x % 8);
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

Bytes icon(const Shader& shade) {
    const int sizes[] = {32, 16};
    std::vector<Bytes> images;
    for (int s : sizes) images.push_back(iconImage(s, shade));
    Bytes b;
    put16(b, 0);
    put16(b, 1); // icon
    put16(b, images.size());
    std::uint32_t offset = 6 + 16 * images.size();
    for (std::size_t i = 0; i < images.size(); ++i) {
        b.push_back(sizes[i]);
        b.push_back(sizes[i]);
        b.push_back(0); // no palette
        b.push_back(0);
        put16(b, 1);
        put16(b, 32);
        put32(b, images[i].size());
        put32(b, offset);
        offset += images[i].size();
    }
    for (const Bytes& img : images) b.insert(b.end(), img.begin(), img.end());
    return b;
}

constexpr int Rate = 22050;
constexpr double Pi = 3.14159265358979323846;

// 16-bit mono PCM; freq gives the pitch at each moment (0..1 of the length).
Bytes wave(double seconds, const std::function<double(double)>& freq) {
    const int n = static_cast<int>(seconds * Rate);
    Bytes data;
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / n;
        phase += 2 * Pi * freq(t) / Rate;
        // Short fade in, longer fade out: no clicks at either end.
        double env = std::min({1.0, t * 40, (1 - t) * 4});
        double v = std::sin(phase) * 0.6 * env;
        put16(data, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767))));
    }
    Bytes b;
    putTag(b, "RIFF");
    put32(b, 36 + data.size());
    putTag(b, "WAVE");
    putTag(b, "fmt ");
    put32(b, 16);
    put16(b, 1); // PCM
    put16(b, 1); // mono
    put32(b, Rate);
    put32(b, Rate * 2);
    put16(b, 2);
    put16(b, 16);
    putTag(b, "data");
    put32(b, data.size());
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

bool write(const std::filesystem::path& path, const Bytes& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    f.close();
    if (!f) std::fprintf(stderr, "mkassets: cannot write %s\n", path.string().c_str());
    return static_cast<bool>(f);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkassets <folder>\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    bool ok = write(out / "icon" / "t64.ico", icon(running));
    ok = write(out / "icon" / "t64b.ico", icon(stopped)) && ok;
    ok = write(out / "sound" / "rmd.wav", wave(0.5, [](double t) { return t < 0.45 ? 880.0 : 1318.5; })) && ok;
    ok = write(out / "sound" / "shutd.wav", wave(0.7, [](double t) { return 660.0 - 330.0 * t; })) && ok;
    return ok ? 0 : 1;
}
