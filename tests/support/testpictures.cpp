// SPDX-License-Identifier: GPL-3.0-or-later
#include "testpictures.h"

#include <stb_image_write.h>

#include <stdexcept>

namespace quorvel::test {
namespace {

void append(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(
        static_cast<const char*>(data), static_cast<std::size_t>(size));
}

void check(int ok)
{
    if (!ok)
        throw std::runtime_error("stb_image_write failed");
}

// LZW codes of one width, packed from bit 0, in sub-blocks of at most 255 bytes.
class CodeWriter {
public:
    explicit CodeWriter(int width)
        : m_width(width)
    {
    }
    void put(unsigned code)
    {
        m_bits |= static_cast<std::uint64_t>(code) << m_count;
        m_count += m_width;
        while (m_count >= 8) {
            m_bytes.push_back(static_cast<char>(m_bits & 0xFF));
            m_bits >>= 8;
            m_count -= 8;
        }
    }
    std::string blocks()
    {
        if (m_count > 0)
            m_bytes.push_back(static_cast<char>(m_bits & 0xFF));
        std::string out;
        for (std::size_t i = 0; i < m_bytes.size(); i += 255) {
            const std::size_t n = std::min<std::size_t>(255, m_bytes.size() - i);
            out.push_back(static_cast<char>(n));
            out.append(m_bytes, i, n);
        }
        out.push_back('\0');
        return out;
    }

private:
    int m_width;
    std::uint64_t m_bits = 0;
    int m_count = 0;
    std::string m_bytes;
};

void put16(std::string& s, int v)
{
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8 & 0xFF));
}

} // namespace

const std::vector<std::string> kLogoRows = {
    "#...........#",
    ".#.........##",
    "..#######.#.#",
    "..#.....#...#",
    "..#######...#",
    "#############",
};

Pixels greyFromRows(const std::vector<std::string>& rows)
{
    Pixels p { static_cast<int>(rows.front().size()), static_cast<int>(rows.size()), 1, {} };
    for (const std::string& row : rows)
        for (char c : row)
            p.data.push_back(c == '#' ? 0 : 255);
    return p;
}

std::string pngFile(const Pixels& p)
{
    std::string out;
    check(stbi_write_png_to_func(
        append, &out, p.width, p.height, p.channels, p.data.data(), p.width * p.channels));
    return out;
}

std::string bmpFile(const Pixels& p)
{
    std::string out;
    check(stbi_write_bmp_to_func(append, &out, p.width, p.height, p.channels, p.data.data()));
    return out;
}

std::string jpegFile(const Pixels& p)
{
    std::string out;
    check(stbi_write_jpg_to_func(append, &out, p.width, p.height, p.channels, p.data.data(), 100));
    return out;
}

std::string gifFile(const Pixels& p)
{
    if (p.channels != 1)
        throw std::invalid_argument("gifFile: grey pictures");
    std::string out = "GIF89a";
    put16(out, p.width);
    put16(out, p.height);
    out += "\xF7"; // a global table of 256 colours
    out.push_back('\0');
    out.push_back('\0');
    for (int v = 0; v < 256; ++v)
        out.append(3, static_cast<char>(v));
    out += ',';
    put16(out, 0);
    put16(out, 0);
    put16(out, p.width);
    put16(out, p.height);
    out.push_back('\0');
    out.push_back('\x08'); // the least code size: 8 bits, so codes of 9
    // A clear code often enough that the decoder's table never needs wider codes.
    CodeWriter codes(9);
    constexpr unsigned kClear = 256, kEnd = 257;
    for (std::size_t i = 0; i < p.data.size(); ++i) {
        if (i % 200 == 0)
            codes.put(kClear);
        codes.put(p.data[i]);
    }
    codes.put(kEnd);
    out += codes.blocks();
    out += ';';
    return out;
}

std::string netpbmFile(const Pixels& p, int maxval)
{
    if (p.channels != 1 && p.channels != 3)
        throw std::invalid_argument("netpbmFile: grey or RGB");
    std::string out = std::string(p.channels == 1 ? "P5" : "P6") + "\n# made by a test\n"
        + std::to_string(p.width) + " " + std::to_string(p.height) + "\n" + std::to_string(maxval) + "\n";
    for (std::uint8_t v : p.data) {
        const int s = (v * maxval + 127) / 255;
        if (maxval > 255)
            out.push_back(static_cast<char>(s >> 8));
        out.push_back(static_cast<char>(s & 0xFF));
    }
    return out;
}

std::string pbmFile(const Pixels& p)
{
    std::string out = "P4\n" + std::to_string(p.width) + " " + std::to_string(p.height) + "\n";
    const int rowBytes = (p.width + 7) / 8;
    for (int y = 0; y < p.height; ++y) {
        std::string row(static_cast<std::size_t>(rowBytes), '\0');
        for (int x = 0; x < p.width; ++x)
            if (p.data[static_cast<std::size_t>(y * p.width + x) * p.channels] < 128)
                row[static_cast<std::size_t>(x / 8)] = static_cast<char>(row[x / 8] | 0x80 >> (x % 8));
        out += row;
    }
    return out;
}

} // namespace quorvel::test
