// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/picture/netpbm.h"

#include <optional>

namespace quorvel::picture {
namespace {

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes)
        : m_bytes(bytes)
    {
    }

    bool atEnd() const { return m_at >= m_bytes.size(); }
    std::size_t left() const { return m_bytes.size() - m_at; }
    const std::uint8_t* here() const { return m_bytes.data() + m_at; }
    void skip(std::size_t n) { m_at += n; }

    // Blanks and comments ('#' to the end of the line).
    void skipBlanks()
    {
        while (!atEnd()) {
            const std::uint8_t c = m_bytes[m_at];
            if (c == '#') {
                while (!atEnd() && m_bytes[m_at] != '\n' && m_bytes[m_at] != '\r')
                    ++m_at;
            } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
                ++m_at;
            } else {
                return;
            }
        }
    }

    // A decimal number after blanks; nothing when there is none or it is too large.
    std::optional<unsigned> number()
    {
        skipBlanks();
        if (atEnd() || m_bytes[m_at] < '0' || m_bytes[m_at] > '9')
            return std::nullopt;
        unsigned long long v = 0;
        while (!atEnd() && m_bytes[m_at] >= '0' && m_bytes[m_at] <= '9') {
            v = v * 10 + (m_bytes[m_at++] - '0');
            if (v > 0xFFFFFFu)
                return std::nullopt;
        }
        return static_cast<unsigned>(v);
    }

    // A plain PBM's dot: '0' or '1', blanks between optional.
    std::optional<unsigned> bit()
    {
        skipBlanks();
        if (atEnd() || (m_bytes[m_at] != '0' && m_bytes[m_at] != '1'))
            return std::nullopt;
        return static_cast<unsigned>(m_bytes[m_at++] - '0');
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0;
};

FileRead failed(const std::string& why)
{
    return damagedPicture(FileKind::Netpbm, why);
}

} // namespace

FileRead readNetpbm(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 2 || bytes[0] != 'P' || bytes[1] < '1' || bytes[1] > '6')
        return failed("no P1 to P6 at its start");
    const int type = bytes[1] - '0';
    const bool bitmap = type == 1 || type == 4;
    const bool plain = type <= 3;
    const int channels = type == 3 || type == 6 ? 3 : 1;
    Reader in(bytes);
    in.skip(2);
    const auto width = in.number();
    const auto height = in.number();
    if (!width || !height || *width == 0 || *height == 0)
        return failed("no width and height in its header");
    const std::optional<unsigned> maxval = bitmap ? 1u : in.number();
    if (!maxval || *maxval == 0 || *maxval > 65535)
        return failed("its largest value is not 1 to 65535");
    const std::size_t dots = std::size_t { *width } * *height;
    if (*width > 65535 || *height > 65535 || dots > kMaxFileDots)
        return tooManyDots(FileKind::Netpbm, *width, *height);
    if (!plain) {
        // One blank ends the header of a raw picture.
        if (in.atEnd())
            return failed("cut short after its header");
        in.skip(1);
    }

    std::vector<std::uint8_t> pixels(dots * channels);
    const unsigned top = *maxval;
    const auto scale = [top](unsigned v) { return static_cast<std::uint8_t>((v * 255u + top / 2) / top); };
    if (type == 4) {
        const std::size_t rowBytes = (*width + 7) / 8;
        if (in.left() < rowBytes * *height)
            return failed("cut short: " + std::to_string(rowBytes * *height) + " bytes of dots expected");
        for (std::size_t y = 0; y < *height; ++y) {
            const std::uint8_t* row = in.here() + y * rowBytes;
            for (std::size_t x = 0; x < *width; ++x)
                pixels[y * *width + x] = (row[x / 8] >> (7 - x % 8) & 1) ? 0 : 255;
        }
    } else if (!plain) {
        const std::size_t size = top > 255 ? 2 : 1;
        if (in.left() < pixels.size() * size)
            return failed(
                "cut short: " + std::to_string(pixels.size() * size) + " bytes of samples expected");
        const std::uint8_t* p = in.here();
        for (std::size_t i = 0; i < pixels.size(); ++i, p += size) {
            const unsigned v = size == 2 ? (p[0] << 8 | p[1]) : p[0];
            if (v > top)
                return failed("a sample above its largest value");
            pixels[i] = scale(v);
        }
    } else {
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const std::optional<unsigned> v = bitmap ? in.bit() : in.number();
            if (!v)
                return failed(in.atEnd() ? "cut short" : "a sample that is not a number");
            if (*v > top)
                return failed("a sample above its largest value");
            pixels[i] = bitmap ? (*v ? 0 : 255) : scale(*v);
        }
    }
    return { fromPixels(pixels.data(), static_cast<int>(*width), static_cast<int>(*height), channels), {} };
}

} // namespace quorvel::picture
