// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/font/glyph.h"

#include <cstdint>
#include <vector>

namespace quorvel {

// One square of the preview: its rectangle in twips, relative to the top-left
// corner of the preview frame, and its colours as 0x00BBGGRR values.
struct Dot {
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
    std::int32_t backColor = 0;
    std::int32_t fillColor = 0;
    bool visible = false;

    bool operator==(const Dot&) const = default;
};

// The preview's grid of dots: up to seven 16x16 blocks, one per character,
// side by side and centred in the frame. Dot 0 is the design-time template;
// it is never removed, and every other dot starts as a copy of it.
class DotGrid {
public:
    static constexpr int kMaxBlocks = 7;
    static constexpr int kDotsPerBlock = 256;
    static constexpr std::int32_t kClearColor = 255; // red
    static constexpr std::int32_t kSetColor = 65535; // yellow
    static constexpr std::int32_t kWhite = 16777215;
    static constexpr std::int16_t kDefaultFrameWidth = 9315;

    // The template as designed: 90 x 90 at (135, 225), white, hidden.
    static Dot templateDot();

    explicit DotGrid(std::int16_t frameWidth = kDefaultFrameWidth);

    // Colour hook of both colourings; hands the colour back unchanged.
    static std::int32_t getColor(std::int32_t color) { return color; }

    // Rebuilds the grid for min(count, 7) blocks, centred in the frame.
    void drawShape(std::int16_t chineseCount);
    // The frame's width, read by every build to centre the grid.
    void setFrameWidth(std::int16_t width) { m_frameWidth = width; }

    // The eight dots of glyph byte `byte` (1..32) of block `block`, most
    // significant bit first. Dots that do not exist are left alone.
    void colorByte(int block, int byte, std::uint8_t value);
    // The colouring after a generate command: blocks 0..6 from characters 1..7.
    void colorGlyphs(const std::vector<Glyph>& hData);
    // Every block from the scroll position: block b shows character b + position.
    // A character beyond the table keeps the previous byte's value for its dots.
    void recolor(const std::vector<Glyph>& hData, int position);

    // Paints red every dot, shown or not, whose rectangle strictly contains
    // (x, y); returns how many were hit.
    int hitTest(float x, float y);

    const std::vector<Dot>& dots() const { return m_dots; }
    // Only the template is left without blocks, so the dots tell the count.
    int blockCount() const { return static_cast<int>(m_dots.size()) / kDotsPerBlock; }
    std::int16_t gridWidth() const { return m_gridWidth; }

private:
    std::vector<Dot> m_dots;
    std::int16_t m_frameWidth;
    std::int16_t m_gridWidth = 0;
    std::int16_t m_dotPitch = 0;
    std::int16_t m_halfPitch = 0;
    std::int16_t m_blockPitch = 0;
};

} // namespace quorvel
