// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/dotgrid.h"

#include <cmath>

namespace quorvel {

namespace {

constexpr int kRows = 16;
constexpr int kColumns = 16;

// The step to row or column 8 is wider, so that the two bytes of a glyph row
// and the two halves of a glyph stand apart.
constexpr int kWideStepIndex = 8;

} // namespace

Dot DotGrid::templateDot()
{
    Dot d;
    d.left = 135;
    d.top = 225;
    d.width = 90;
    d.height = 90;
    d.backColor = kWhite;
    d.fillColor = 0;
    d.visible = false;
    return d;
}

DotGrid::DotGrid(std::int16_t frameWidth)
    : m_dots { templateDot() }
    , m_frameWidth(frameWidth)
{
}

void DotGrid::drawShape(std::int16_t chineseCount)
{
    m_dotPitch = 75;
    m_halfPitch = 90;
    m_blockPitch = 150;

    // Only the template survives a rebuild; it stays hidden until it is
    // placed again as dot 0.
    m_dots.front().visible = false;
    m_dots.resize(1);

    const int n = chineseCount > kMaxBlocks ? kMaxBlocks : (chineseCount < 0 ? 0 : chineseCount);
    const auto w = static_cast<std::int16_t>(std::lrint(m_dots.front().width));
    const std::int16_t f = m_frameWidth;

    // From the left edge of the first dot to the right edge of the last; at
    // most 8970 for seven blocks, well inside 16 bits.
    m_gridWidth
        = static_cast<std::int16_t>((14 * m_dotPitch + w + m_halfPitch) * n + (n - 1) * (m_blockPitch - w));
    m_dots.front().left = static_cast<float>(f - m_gridWidth) / 2.0f;

    m_dots.reserve(static_cast<std::size_t>(kDotsPerBlock) * n);
    for (int a = 0; a < n; ++a) {
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kColumns; ++c) {
                const int k = kDotsPerBlock * a + kColumns * r + c;
                if (k != 0) {
                    // A new dot copies the template as it stands now, then starts hidden.
                    Dot copy = m_dots.front();
                    copy.visible = false;
                    m_dots.push_back(copy);
                }
                Dot& dot = m_dots[static_cast<std::size_t>(k)];

                // Rows follow the last dot of the previous row of block 0; row 0
                // keeps the template's top edge.
                if (r != 0)
                    dot.top = m_dots[static_cast<std::size_t>(kColumns * r - 1)].top
                        + (r == kWideStepIndex ? m_halfPitch : m_dotPitch);
                if (k % kDotsPerBlock == 0 && k != 0)
                    dot.top = m_dots.front().top;

                if (c == 0) {
                    if (k % kDotsPerBlock == 0) {
                        // The template's own left edge is the centred one.
                        if (k != 0)
                            dot.left = m_dots[static_cast<std::size_t>(k - 1)].left + m_blockPitch;
                    } else {
                        dot.left = m_dots[static_cast<std::size_t>(kDotsPerBlock * a)].left;
                    }
                } else {
                    dot.left = m_dots[static_cast<std::size_t>(k - 1)].left
                        + (c == kWideStepIndex ? m_halfPitch : m_dotPitch);
                }
                dot.visible = true;
            }
        }
    }
}

void DotGrid::colorByte(int block, int byte, std::uint8_t value)
{
    if (block < 0 || byte < 1 || byte > kGlyphBytes)
        return;
    const int first = kDotsPerBlock * block + 8 * (byte - 1);
    for (int i = 1; i <= 8; ++i) {
        const auto k = static_cast<std::size_t>(first + i - 1);
        if (k >= m_dots.size())
            return;
        const bool set = (value >> (8 - i)) & 1;
        m_dots[k].backColor = getColor(set ? kSetColor : kClearColor);
    }
}

void DotGrid::colorGlyphs(const std::vector<Glyph>& hData)
{
    const std::size_t shown = hData.size() < kMaxBlocks ? hData.size() : kMaxBlocks;
    for (std::size_t c = 0; c < shown; ++c)
        for (int j = 1; j <= kGlyphBytes; ++j)
            colorByte(static_cast<int>(c), j, hData[c][static_cast<std::size_t>(j - 1)]);
}

void DotGrid::recolor(const std::vector<Glyph>& hData, int position)
{
    std::uint8_t value = 0;
    for (int b = 0; b < kMaxBlocks; ++b) {
        const long long character = static_cast<long long>(b) + position; // from 1
        const bool readable = character >= 1 && character <= static_cast<long long>(hData.size());
        for (int j = 1; j <= kGlyphBytes; ++j) {
            if (readable)
                value = hData[static_cast<std::size_t>(character - 1)][static_cast<std::size_t>(j - 1)];
            colorByte(b, j, value);
        }
    }
}

int DotGrid::hitTest(float x, float y)
{
    int hits = 0;
    for (Dot& d : m_dots) {
        if (x > d.left && x < d.left + d.width && y > d.top && y < d.top + d.height) {
            d.fillColor = kClearColor;
            d.backColor = kClearColor;
            ++hits;
        }
    }
    return hits;
}

} // namespace quorvel
