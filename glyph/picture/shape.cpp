// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/picture/shape.h"

#include "glyph/text/nametable.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace quorvel::picture {
namespace {

constexpr std::pair<Rotation, std::string_view> kRotationNames[] = {
    { Rotation::None, "0" },
    { Rotation::Quarter, "90" },
    { Rotation::Half, "180" },
    { Rotation::ThreeQuarters, "270" },
};

constexpr std::pair<Flip, std::string_view> kFlipNames[] = {
    { Flip::None, "none" },
    { Flip::Horizontal, "horizontal" },
    { Flip::Vertical, "vertical" },
};

// How the old dots along one side fall into the new ones. Old dot i spans
// [i * to, (i + 1) * to) and new dot j spans [j * from, (j + 1) * from), so
// every overlap is a whole number; each new dot's weights add up to from.
struct Spans {
    std::vector<int> first; // per new dot: its first entry in source and weight
    std::vector<int> source;
    std::vector<std::uint32_t> weight;

    Spans(int from, int to)
    {
        first.reserve(static_cast<std::size_t>(to) + 1);
        for (int j = 0; j < to; ++j) {
            first.push_back(static_cast<int>(source.size()));
            const long long begin = static_cast<long long>(j) * from;
            const long long end = begin + from;
            for (long long i = begin / to; i < from && i * to < end; ++i) {
                const long long overlap = std::min(end, (i + 1) * to) - std::max(begin, i * to);
                if (overlap > 0) {
                    source.push_back(static_cast<int>(i));
                    weight.push_back(static_cast<std::uint32_t>(overlap));
                }
            }
        }
        first.push_back(static_cast<int>(source.size()));
    }
};

} // namespace

Size scaledSize(int width, int height, std::optional<int> toWidth, std::optional<int> toHeight)
{
    const auto keep = [](long long side, long long to, long long other) {
        return static_cast<int>(std::max(1LL, (side * to * 2 + other) / (2 * other)));
    };
    if (toWidth && toHeight)
        return { *toWidth, *toHeight };
    if (toWidth)
        return { *toWidth, keep(height, *toWidth, width) };
    if (toHeight)
        return { keep(width, *toHeight, height), *toHeight };
    return { width, height };
}

Picture scaled(const Picture& picture, int width, int height)
{
    if (width < 1 || height < 1 || picture.width < 1 || picture.height < 1)
        throw std::invalid_argument("scaled: sizes of at least one dot");
    if (width == picture.width && height == picture.height)
        return picture;
    const Spans across(picture.width, width);
    const Spans down(picture.height, height);
    // Every new dot's weights add up to this.
    const std::uint64_t whole = static_cast<std::uint64_t>(picture.width) * picture.height;
    Picture out { width, height, {} };
    out.grey.resize(out.dots());
    std::vector<std::uint64_t> row(static_cast<std::size_t>(width));
    std::vector<std::uint64_t> sums(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        for (int k = down.first[y]; k < down.first[y + 1]; ++k) {
            const std::uint8_t* src
                = picture.grey.data() + static_cast<std::size_t>(down.source[k]) * picture.width;
            for (int x = 0; x < width; ++x) {
                std::uint64_t s = 0;
                for (int m = across.first[x]; m < across.first[x + 1]; ++m)
                    s += std::uint64_t { src[across.source[m]] } * across.weight[m];
                row[x] = s;
            }
            for (int x = 0; x < width; ++x)
                sums[x] += row[x] * down.weight[k];
        }
        std::uint8_t* dst = out.grey.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x)
            dst[x] = static_cast<std::uint8_t>((sums[x] + whole / 2) / whole);
    }
    return out;
}

Picture rotated(const Picture& picture, Rotation rotation)
{
    if (rotation == Rotation::None)
        return picture;
    const bool sideways = rotation != Rotation::Half;
    const int w = picture.width;
    const int h = picture.height;
    Picture out { sideways ? h : w, sideways ? w : h, {} };
    out.grey.resize(out.dots());
    for (int y = 0; y < out.height; ++y) {
        std::uint8_t* dst = out.grey.data() + static_cast<std::size_t>(y) * out.width;
        for (int x = 0; x < out.width; ++x) {
            // The old dot that comes to (x, y).
            switch (rotation) {
            case Rotation::Quarter:
                dst[x] = picture.at(y, h - 1 - x);
                break;
            case Rotation::Half:
                dst[x] = picture.at(w - 1 - x, h - 1 - y);
                break;
            case Rotation::ThreeQuarters:
                dst[x] = picture.at(w - 1 - y, x);
                break;
            case Rotation::None:
                break;
            }
        }
    }
    return out;
}

Picture flipped(const Picture& picture, Flip flip)
{
    Picture out = picture;
    const auto w = static_cast<std::size_t>(picture.width);
    for (int y = 0; y < picture.height; ++y) {
        std::uint8_t* row = out.grey.data() + y * w;
        if (flip == Flip::Horizontal)
            std::reverse(row, row + w);
        else if (flip == Flip::Vertical)
            std::copy_n(picture.grey.data() + (picture.height - 1 - y) * w, w, row);
    }
    return out;
}

std::string_view rotationName(Rotation rotation)
{
    return names::nameOf(kRotationNames, rotation);
}

std::optional<Rotation> rotationNamed(std::string_view name)
{
    return names::valueOf(kRotationNames, name);
}

std::string_view flipName(Flip flip)
{
    return names::nameOf(kFlipNames, flip);
}

std::optional<Flip> flipNamed(std::string_view name)
{
    return names::valueOf(kFlipNames, name);
}

} // namespace quorvel::picture
