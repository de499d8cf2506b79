// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/export/glyphstrip.h"

#include <QPainter>

#include <algorithm>

namespace quorvel {

GlyphStrip::GlyphStrip(QWidget* parent)
    : QWidget(parent)
{
    setObjectName("glyphStrip");
    setMinimumHeight(40);
}

void GlyphStrip::setGlyphs(std::vector<GlyphSize> sizes, std::vector<std::uint8_t> rows, bool inverted)
{
    m_sizes = std::move(sizes);
    m_rows = std::move(rows);
    m_inverted = inverted;
    update();
}

void GlyphStrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    int tallest = 0;
    std::size_t bytes = 0;
    for (const GlyphSize& s : m_sizes) {
        tallest = std::max(tallest, s.height);
        bytes += s.imageBytes();
    }
    if (tallest <= 0 || bytes > m_rows.size())
        return;
    // Whole pixels per dot, as large as the height allows; a gap of two dots
    // between glyphs.
    const int gap = 4;
    const int dot = std::max(1, (height() - gap) / tallest);
    const QColor on = m_inverted ? QColor(0xF0, 0xF0, 0xF0) : QColor(0x10, 0x10, 0x10);
    const QColor off = m_inverted ? QColor(0x10, 0x10, 0x10) : QColor(0xFF, 0xFF, 0xFF);
    int left = gap / 2;
    const std::uint8_t* glyph = m_rows.data();
    for (const GlyphSize& size : m_sizes) {
        if (left >= width())
            break;
        p.fillRect(left, gap / 2, size.width * dot, size.height * dot, off);
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                if (glyph[y * size.rowBytes() + x / 8] & (0x80 >> (x % 8)))
                    p.fillRect(left + x * dot, gap / 2 + y * dot, dot, dot, on);
        left += size.width * dot + gap;
        glyph += size.imageBytes();
    }
}

} // namespace quorvel
