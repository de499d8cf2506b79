// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/picture/dots.h"

#include "glyph/text/nametable.h"

#include <array>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace quorvel::picture {
namespace {

constexpr std::pair<Dither, std::string_view> kDitherNames[] = {
    { Dither::None, "none" },
    { Dither::FloydSteinberg, "floyd-steinberg" },
    { Dither::Atkinson, "atkinson" },
    { Dither::Bayer4, "bayer4" },
    { Dither::Bayer8, "bayer8" },
};

// Sets or clears the dots of one row, a lit dot a 1 bit from bit 7 on.
class RowBits {
public:
    RowBits(std::vector<std::uint8_t>& bits, int width)
        : m_bits(bits)
        , m_rowBytes(static_cast<std::size_t>((width + 7) / 8))
    {
    }
    void light(int x, int y)
    {
        m_bits[static_cast<std::size_t>(y) * m_rowBytes + static_cast<std::size_t>(x / 8)]
            |= static_cast<std::uint8_t>(0x80u >> (x % 8));
    }

private:
    std::vector<std::uint8_t>& m_bits;
    std::size_t m_rowBytes;
};

struct Share {
    int dx;
    int dy;
    double k; // e * k / divisor goes there
};
constexpr Share kFloydSteinberg[] = { { 1, 0, 7 }, { -1, 1, 3 }, { 0, 1, 5 }, { 1, 1, 1 } };
constexpr Share kAtkinson[]
    = { { 1, 0, 1 }, { 2, 0, 1 }, { -1, 1, 1 }, { 0, 1, 1 }, { 1, 1, 1 }, { 0, 2, 1 } };

// Error diffusion over a window of rows (the current one and those the shares
// reach), each row entering as its grey values and taking its shares in the
// order they come: the same sums, in the same order, as over the whole picture.
template <std::size_t N>
void diffuse(const Picture& p, int threshold, const Share (&shares)[N], double divisor, RowBits& bits)
{
    constexpr int kRows = 3;
    const int w = p.width;
    // Two dots of margin each side, so that shares past the edges fall somewhere and are dropped.
    const std::size_t stride = static_cast<std::size_t>(w) + 4;
    std::vector<double> window(stride * kRows);
    const auto rowAt
        = [&](int y) { return window.data() + static_cast<std::size_t>(y % kRows) * stride + 2; };
    const auto enter = [&](int y) {
        double* r = rowAt(y);
        for (int x = 0; x < w; ++x)
            r[x] = p.at(x, y);
    };
    for (int y = 0; y < kRows - 1 && y < p.height; ++y)
        enter(y);
    for (int y = 0; y < p.height; ++y) {
        if (y + kRows - 1 < p.height)
            enter(y + kRows - 1);
        double* row = rowAt(y);
        for (int x = 0; x < w; ++x) {
            const double v = row[x];
            const bool lit = v < threshold;
            if (lit)
                bits.light(x, y);
            const double e = v - (lit ? 0.0 : 255.0);
            for (const Share& s : shares) {
                const int tx = x + s.dx;
                const int ty = y + s.dy;
                if (tx < 0 || tx >= w || ty >= p.height)
                    continue;
                rowAt(ty)[tx] += e * s.k / divisor;
            }
        }
    }
}

void ordered(const Picture& p, int n, RowBits& bits)
{
    // Y < (M + 0.5) * 256 / n^2, in integers: 2 Y n^2 < (2 M + 1) 256.
    const std::vector<int> m = bayerMatrix(n);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (2 * p.at(x, y) * n * n < (2 * m[static_cast<std::size_t>((y % n) * n + x % n)] + 1) * 256)
                bits.light(x, y);
}

} // namespace

int otsuThreshold(const Picture& picture)
{
    std::array<std::uint64_t, 256> histogram {};
    for (std::uint8_t v : picture.grey)
        ++histogram[v];
    const auto total = static_cast<double>(picture.dots());
    double sum = 0;
    for (int v = 0; v < 256; ++v)
        sum += static_cast<double>(v) * static_cast<double>(histogram[v]);
    // Class 0 is the values below t.
    double below = 0; // dots
    double belowSum = 0;
    double best = -1;
    int bestT = 128;
    for (int t = 1; t < 256; ++t) {
        below += static_cast<double>(histogram[t - 1]);
        belowSum += static_cast<double>(t - 1) * static_cast<double>(histogram[t - 1]);
        const double above = total - below;
        if (below == 0 || above == 0)
            continue;
        // The between-class variance times total^2: (total belowSum - below sum)^2 / (below above).
        const double d = total * belowSum - below * sum;
        const double variance = d * d / (below * above);
        if (variance > best) {
            best = variance;
            bestT = t;
        }
    }
    return bestT;
}

int thresholdFor(const Picture& picture, Threshold threshold)
{
    return threshold.automatic ? otsuThreshold(picture) : threshold.value;
}

bool usesThreshold(Dither dither)
{
    return dither != Dither::Bayer4 && dither != Dither::Bayer8;
}

std::vector<std::uint8_t> toDots(const Picture& picture, Threshold threshold, Dither dither)
{
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(picture.height) * ((picture.width + 7) / 8));
    RowBits row(bits, picture.width);
    const int t = usesThreshold(dither) ? thresholdFor(picture, threshold) : 0;
    switch (dither) {
    case Dither::None:
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                if (picture.at(x, y) < t)
                    row.light(x, y);
        break;
    case Dither::FloydSteinberg:
        diffuse(picture, t, kFloydSteinberg, 16.0, row);
        break;
    case Dither::Atkinson:
        diffuse(picture, t, kAtkinson, 8.0, row);
        break;
    case Dither::Bayer4:
        ordered(picture, 4, row);
        break;
    case Dither::Bayer8:
        ordered(picture, 8, row);
        break;
    }
    return bits;
}

std::string_view ditherName(Dither dither)
{
    return names::nameOf(kDitherNames, dither);
}

std::optional<Dither> ditherNamed(std::string_view name)
{
    return names::valueOf(kDitherNames, name);
}

std::vector<int> bayerMatrix(int n)
{
    if (n < 1 || (n & (n - 1)) != 0)
        throw std::invalid_argument("bayerMatrix: n is a power of two");
    std::vector<int> m { 0 };
    for (int size = 1; size < n; size *= 2) {
        std::vector<int> next(static_cast<std::size_t>(4 * size * size));
        const int offsets[2][2] = { { 0, 2 }, { 3, 1 } };
        for (int y = 0; y < 2 * size; ++y)
            for (int x = 0; x < 2 * size; ++x)
                next[static_cast<std::size_t>(y * 2 * size + x)]
                    = 4 * m[static_cast<std::size_t>((y % size) * size + x % size)]
                    + offsets[y / size][x / size];
        m = std::move(next);
    }
    return m;
}

} // namespace quorvel::picture
