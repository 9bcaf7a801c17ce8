// Draws the application icon: a list page with right-aligned lines (Hebrew reads from the
// right), an arrow, and a block of bytes, on a blue tile. Writes an .ico with 16, 32, 48
// and 256 pixel images, each 32 bits with alpha. The 16, 32 and 48 pixel images are drawn
// pixel by pixel for their size, with fewer and bolder shapes and an opaque edge, since a
// scaled-down drawing blurs there; the 256 pixel one is the drawing scaled down and stored
// as PNG, as Windows expects at that size.
//
//   draw-icon OUT.ico
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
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

// The colours of the small images.
constexpr Color tile{0.12, 0.31, 0.55, 1}, page{0.97, 0.97, 0.95, 1}, ink{0.16, 0.20, 0.26, 1},
    arrow{0.98, 0.62, 0.10, 1}, byteLight{0.95, 0.95, 0.95, 1}, byteGreen{0.55, 0.85, 0.65, 1},
    clear{0, 0, 0, 0};

// A rectangle of whole pixels, from (left, top) to (right, bottom) inclusive.
struct Block {
    int left, top, right, bottom;
    Color color;
};

// The 16 pixel image: the page with three lines, a short arrow, a column of three bytes;
// only the corner pixels are clear.
const std::vector<Block> blocks16 = {
    {0, 0, 15, 15, tile},      {0, 0, 0, 0, clear},       {15, 0, 15, 0, clear},
    {0, 15, 0, 15, clear},     {15, 15, 15, 15, clear},   {1, 2, 6, 13, page},
    {3, 4, 5, 4, ink},         {2, 7, 5, 7, ink},         {3, 10, 5, 10, ink},
    {8, 7, 9, 8, arrow},       {10, 5, 10, 10, arrow},    {11, 6, 11, 9, arrow},
    {13, 4, 14, 5, byteLight}, {13, 7, 14, 8, byteGreen}, {13, 10, 14, 11, byteLight},
};

// The 32 pixel image: the page with four lines, a bold arrow, two columns of bytes; the
// corners are cut in steps of whole pixels.
const std::vector<Block> blocks32 = {
    {0, 0, 31, 31, tile},        {0, 0, 1, 0, clear},         {0, 1, 0, 1, clear},
    {30, 0, 31, 0, clear},       {31, 1, 31, 1, clear},       {0, 31, 1, 31, clear},
    {0, 30, 0, 30, clear},       {30, 31, 31, 31, clear},     {31, 30, 31, 30, clear},
    {2, 4, 13, 27, page},        {6, 8, 11, 9, ink},          {4, 13, 11, 14, ink},
    {7, 18, 11, 19, ink},        {5, 23, 11, 24, ink},        {15, 14, 17, 17, arrow},
    {18, 11, 18, 20, arrow},     {19, 12, 19, 19, arrow},     {20, 13, 20, 18, arrow},
    {21, 14, 21, 17, arrow},     {22, 15, 22, 16, arrow},     {24, 10, 26, 12, byteLight},
    {28, 10, 30, 12, byteGreen}, {24, 14, 26, 16, byteGreen}, {28, 14, 30, 16, byteLight},
    {24, 18, 26, 20, byteLight}, {28, 18, 30, 20, byteGreen},
};

// The 48 pixel image: the 32 pixel one half as large again, with five lines on the page,
// lines and bytes of whole pixels, and an arrow head whose sides step one pixel a column.
const std::vector<Block> blocks48 = {
    {0, 0, 47, 47, tile},        {0, 0, 2, 0, clear},         {0, 1, 1, 1, clear},
    {0, 2, 0, 2, clear},         {45, 0, 47, 0, clear},       {46, 1, 47, 1, clear},
    {47, 2, 47, 2, clear},       {0, 47, 2, 47, clear},       {0, 46, 1, 46, clear},
    {0, 45, 0, 45, clear},       {45, 47, 47, 47, clear},     {46, 46, 47, 46, clear},
    {47, 45, 47, 45, clear},     {3, 6, 20, 41, page},        {7, 11, 17, 13, ink},
    {11, 17, 17, 19, ink},       {9, 23, 17, 25, ink},        {13, 29, 17, 31, ink},
    {8, 35, 17, 37, ink},        {22, 21, 26, 26, arrow},     {27, 16, 27, 31, arrow},
    {28, 17, 28, 30, arrow},     {29, 18, 29, 29, arrow},     {30, 19, 30, 28, arrow},
    {31, 20, 31, 27, arrow},     {32, 21, 32, 26, arrow},     {33, 22, 33, 25, arrow},
    {34, 23, 34, 24, arrow},     {36, 16, 39, 19, byteLight}, {42, 16, 45, 19, byteGreen},
    {36, 22, 39, 25, byteGreen}, {42, 22, 45, 25, byteLight}, {36, 28, 39, 31, byteLight},
    {42, 28, 45, 31, byteGreen},
};

void putLe(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>(value >> (8 * i) & 0xFF);
    }
}

void putBe(std::string& out, std::uint32_t value) {
    for (int i = 3; i >= 0; --i) {
        out += static_cast<char>(value >> (8 * i) & 0xFF);
    }
}

// Top-down rows of RGBA pixels, size by size.
using Pixels = std::vector<std::array<std::uint8_t, 4>>;

std::uint8_t byteOf(double value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
}

// The drawing scaled to size, each pixel the average of samples by samples points.
Pixels drawScaled(int size) {
    constexpr int samples = 8;
    Pixels pixels;
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            Color sum{0, 0, 0, 0};
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const Color c = paint((px + (sx + 0.5) / samples) / size,
                                          (py + (sy + 0.5) / samples) / size);
                    sum = {sum.r + c.r * c.a, sum.g + c.g * c.a, sum.b + c.b * c.a, sum.a + c.a};
                }
            }
            const auto channel = [&](double premultiplied) {
                return byteOf(sum.a > 0 ? premultiplied / sum.a : 0);
            };
            pixels.push_back({channel(sum.r), channel(sum.g), channel(sum.b),
                              byteOf(sum.a / (samples * samples))});
        }
    }
    return pixels;
}

// An image drawn pixel by pixel; later blocks lie on top of earlier ones.
Pixels drawBlocks(int size, const std::vector<Block>& blocks) {
    Pixels pixels(static_cast<std::size_t>(size * size), {0, 0, 0, 0});
    for (const Block& block : blocks) {
        for (int y = block.top; y <= block.bottom; ++y) {
            for (int x = block.left; x <= block.right; ++x) {
                pixels[static_cast<std::size_t>(y * size + x)] = {
                    byteOf(block.color.r), byteOf(block.color.g), byteOf(block.color.b),
                    byteOf(block.color.a)};
            }
        }
    }
    return pixels;
}

// An icon image as a bitmap: a BITMAPINFOHEADER, bottom-up BGRA rows, then an all-clear AND
// mask.
std::string bitmapImage(int size, const Pixels& pixels) {
    std::string image;
    putLe(image, 40, 4);
    putLe(image, static_cast<std::uint32_t>(size), 4);
    putLe(image, static_cast<std::uint32_t>(size * 2), 4);  // colour rows and mask rows
    putLe(image, 1, 2);
    putLe(image, 32, 2);
    for (int i = 0; i < 6; ++i) {
        putLe(image, 0, 4);
    }
    for (int y = size - 1; y >= 0; --y) {
        for (int x = 0; x < size; ++x) {
            const auto& [r, g, b, a] = pixels[static_cast<std::size_t>(y * size + x)];
            image += {static_cast<char>(b), static_cast<char>(g), static_cast<char>(r),
                      static_cast<char>(a)};
        }
    }
    const int maskRowBytes = (size + 31) / 32 * 4;
    image.append(static_cast<std::size_t>(maskRowBytes * size), '\0');
    return image;
}

std::uint32_t crc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        crc ^= static_cast<std::uint8_t>(byte);
        for (int bit = 0; bit < 8; ++bit) {
            crc = crc & 1 ? crc >> 1 ^ 0xEDB88320 : crc >> 1;
        }
    }
    return ~crc;
}

std::uint32_t adler32(std::string_view bytes) {
    std::uint32_t a = 1, b = 0;
    for (const char byte : bytes) {
        a = (a + static_cast<std::uint8_t>(byte)) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

// Bits of a deflate stream, packed from the lowest bit of each byte up.
class BitWriter {
  public:
    void bits(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) {
            if (used_ == 0) {
                bytes_ += '\0';
            }
            bytes_.back() = static_cast<char>(static_cast<std::uint8_t>(bytes_.back()) |
                                              (value >> i & 1) << used_);
            used_ = (used_ + 1) % 8;
        }
    }
    // A Huffman code goes out from its highest bit down.
    void code(std::uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            bits(value >> i & 1, 1);
        }
    }
    // A literal byte or a length symbol, in the fixed codes of deflate.
    void symbol(std::uint32_t value) {
        if (value < 144) {
            code(0x30 + value, 8);
        } else if (value < 256) {
            code(0x190 + value - 144, 9);
        } else if (value < 280) {
            code(value - 256, 7);
        } else {
            code(0xC0 + value - 280, 8);
        }
    }
    std::string take() { return std::move(bytes_); }

  private:
    std::string bytes_;
    int used_ = 0;
};

// A zlib stream of one deflate block in the fixed codes, whose only matches
// repeat the byte before: enough for an image of flat colours whose rows are
// filtered against the row above.
std::string zlibCompressed(std::string_view data) {
    static constexpr std::array<int, 29> lengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                       15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                       67, 83, 99, 115, 131, 163, 195, 227, 258};
    static constexpr std::array<int, 29> lengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                        2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    BitWriter out;
    out.bits(1, 1);  // the last block
    out.bits(1, 2);  // in the fixed codes
    for (std::size_t at = 0; at < data.size();) {
        std::size_t run = 0;
        while (at > 0 && run < 258 && at + run < data.size() && data[at + run] == data[at - 1]) {
            ++run;
        }
        if (run < 3) {
            out.symbol(static_cast<std::uint8_t>(data[at++]));
            continue;
        }
        const auto index = static_cast<std::size_t>(
            std::upper_bound(lengthBase.begin(), lengthBase.end(), static_cast<int>(run)) -
            lengthBase.begin() - 1);
        out.symbol(static_cast<std::uint32_t>(257 + index));
        out.bits(static_cast<std::uint32_t>(static_cast<int>(run) - lengthBase[index]),
                 lengthExtra[index]);
        out.code(0, 5);  // distance 1
        at += run;
    }
    out.symbol(256);  // the end of the block
    std::string stream = "\x78\x01" + out.take();
    putBe(stream, adler32(data));
    return stream;
}

void putChunk(std::string& png, std::string_view type, std::string_view data) {
    putBe(png, static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type) + std::string(data);
    png += typed;
    putBe(png, crc32(typed));
}

// An icon image as PNG: 8-bit RGBA rows, each filtered as its difference from the row
// above (filter 2), which leaves flat colours as runs of zeros.
std::string pngImage(int size, const Pixels& pixels) {
    std::string header;
    putBe(header, static_cast<std::uint32_t>(size));
    putBe(header, static_cast<std::uint32_t>(size));
    header += {8, 6, 0, 0, 0};  // bit depth, RGBA, deflate, the one filter set, no interlace
    std::string rows;
    for (int y = 0; y < size; ++y) {
        rows += '\2';
        for (int x = 0; x < size; ++x) {
            const auto& pixel = pixels[static_cast<std::size_t>(y * size + x)];
            for (std::size_t c = 0; c < pixel.size(); ++c) {
                const std::uint8_t above =
                    y > 0 ? pixels[static_cast<std::size_t>((y - 1) * size + x)][c] : 0;
                rows += static_cast<char>(pixel[c] - above);
            }
        }
    }
    std::string png = "\x89PNG\r\n\x1A\n";
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", zlibCompressed(rows));
    putChunk(png, "IEND", "");
    return png;
}

std::string drawImage(int size) {
    switch (size) {
        case 16:
            return bitmapImage(size, drawBlocks(size, blocks16));
        case 32:
            return bitmapImage(size, drawBlocks(size, blocks32));
        case 48:
            return bitmapImage(size, drawBlocks(size, blocks48));
        default:
            return pngImage(size, drawScaled(size));
    }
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
