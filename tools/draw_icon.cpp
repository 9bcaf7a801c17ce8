// Draws the application icon: a list page with right-aligned lines (Hebrew reads from the
// right), an arrow, and a block of bytes, on a blue tile. Writes an .ico with 16, 32, 48
// and 256 pixel images, each a 32-bit image with alpha.
//
//   draw-icon OUT.ico
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct Color {
    double r, g, b, a;
};

// Signed distance from (x, y) to a rectangle with rounded corners; negative inside.
double roundedBox(double x, double y, double left, double top, double right, double bottom,
                  double radius) {
    const double cx = (left + right) / 2, cy = (top + bottom) / 2;
    const double hx = (right - left) / 2 - radius, hy = (bottom - top) / 2 - radius;
    const double dx = std::abs(x - cx) - hx, dy = std::abs(y - cy) - hy;
    const double outside = std::hypot(std::max(dx, 0.0), std::max(dy, 0.0));
    return outside + std::min(std::max(dx, dy), 0.0) - radius;
}

// The colour at (x, y), both from 0 to 1; later shapes lie on top of earlier ones.
Color paint(double x, double y) {
    Color color{0, 0, 0, 0};
    const auto over = [&](bool inside, Color c) {
        if (inside) {
            color = c;
        }
    };
    over(roundedBox(x, y, 0.02, 0.02, 0.98, 0.98, 0.18) < 0, {0.12, 0.31, 0.55, 1});
    // The list: a white page whose lines end at its right margin.
    over(roundedBox(x, y, 0.12, 0.14, 0.60, 0.86, 0.04) < 0, {0.97, 0.97, 0.95, 1});
    const std::array<double, 5> lineStarts = {0.22, 0.34, 0.28, 0.40, 0.25};
    for (std::size_t i = 0; i < lineStarts.size(); ++i) {
        const double top = 0.24 + 0.115 * static_cast<double>(i);
        over(roundedBox(x, y, lineStarts[i], top, 0.52, top + 0.06, 0.02) < 0,
             i % 2 ? Color{0.55, 0.60, 0.66, 1} : Color{0.16, 0.20, 0.26, 1});
    }
    // The arrow from the list to the bytes.
    const bool shaft = x > 0.56 && x < 0.66 && std::abs(y - 0.50) < 0.05;
    const bool head = x >= 0.64 && x < 0.76 && std::abs(y - 0.50) < (0.76 - x) * 1.1;
    over(shaft || head, {0.98, 0.62, 0.10, 1});
    // The bytes: a small grid of cells.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 2; ++column) {
            const double left = 0.78 + 0.09 * column, top = 0.365 + 0.09 * row;
            over(roundedBox(x, y, left, top, left + 0.075, top + 0.075, 0.015) < 0,
                 (row + column) % 2 ? Color{0.55, 0.85, 0.65, 1} : Color{0.95, 0.95, 0.95, 1});
        }
    }
    return color;
}

void putLe(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>(value >> (8 * i) & 0xFF);
    }
}

// One icon image: a BITMAPINFOHEADER, bottom-up BGRA rows, then an all-clear AND mask.
std::string drawImage(int size) {
    constexpr int samples = 8;
    std::string image;
    putLe(image, 40, 4);
    putLe(image, static_cast<std::uint32_t>(size), 4);
    putLe(image, static_cast<std::uint32_t>(size * 2), 4);  // colour rows and mask rows
    putLe(image, 1, 2);
    putLe(image, 32, 2);
    for (int i = 0; i < 6; ++i) {
        putLe(image, 0, 4);
    }
    for (int py = size - 1; py >= 0; --py) {
        for (int px = 0; px < size; ++px) {
            Color sum{0, 0, 0, 0};
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const Color c = paint((px + (sx + 0.5) / samples) / size,
                                          (py + (sy + 0.5) / samples) / size);
                    sum = {sum.r + c.r * c.a, sum.g + c.g * c.a, sum.b + c.b * c.a, sum.a + c.a};
                }
            }
            const double alpha = sum.a / (samples * samples);
            const auto channel = [&](double premultiplied) {
                const double value = sum.a > 0 ? premultiplied / sum.a : 0;
                return static_cast<char>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
            };
            image += channel(sum.b);
            image += channel(sum.g);
            image += channel(sum.r);
            image += static_cast<char>(std::lround(alpha * 255));
        }
    }
    const int maskRowBytes = (size + 31) / 32 * 4;
    image.append(static_cast<std::size_t>(maskRowBytes * size), '\0');
    return image;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::cerr << "usage: draw-icon OUT.ico\n";
        return 2;
    }
    const std::array<int, 4> sizes = {16, 32, 48, 256};
    std::vector<std::string> images;
    for (int size : sizes) {
        images.push_back(drawImage(size));
    }
    std::string ico;
    putLe(ico, 0, 2);
    putLe(ico, 1, 2);  // an icon, not a cursor
    putLe(ico, sizes.size(), 2);
    std::uint32_t offset = 6 + 16 * sizes.size();
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        ico += static_cast<char>(sizes[i] == 256 ? 0 : sizes[i]);  // 0 means 256
        ico += static_cast<char>(sizes[i] == 256 ? 0 : sizes[i]);
        putLe(ico, 0, 2);  // no palette
        putLe(ico, 1, 2);  // planes
        putLe(ico, 32, 2);
        putLe(ico, static_cast<std::uint32_t>(images[i].size()), 4);
        putLe(ico, offset, 4);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const std::string& image : images) {
        ico += image;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    if (!out.write(ico.data(), static_cast<std::streamsize>(ico.size())).flush()) {
        std::cerr << "cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
