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

void GlyphStrip::setGlyphs(GlyphSize size, std::size_t count, std::vector<std::uint8_t> rows, bool inverted)
{
    m_size = size;
    m_count = count;
    m_rows = std::move(rows);
    m_inverted = inverted;
    update();
}

void GlyphStrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (m_count == 0 || m_size.width <= 0 || m_size.height <= 0)
        return;
    // Whole pixels per dot, as large as the height allows; a gap of two dots
    // between glyphs.
    const int gap = 4;
    const int dot = std::max(1, (height() - gap) / m_size.height);
    const QColor on = m_inverted ? QColor(0xF0, 0xF0, 0xF0) : QColor(0x10, 0x10, 0x10);
    const QColor off = m_inverted ? QColor(0x10, 0x10, 0x10) : QColor(0xFF, 0xFF, 0xFF);
    int left = gap / 2;
    for (std::size_t g = 0; g < m_count && left < width(); ++g) {
        const std::uint8_t* glyph = m_rows.data() + g * m_size.imageBytes();
        p.fillRect(left, gap / 2, m_size.width * dot, m_size.height * dot, off);
        for (int y = 0; y < m_size.height; ++y)
            for (int x = 0; x < m_size.width; ++x)
                if (glyph[y * m_size.rowBytes() + x / 8] & (0x80 >> (x % 8)))
                    p.fillRect(left + x * dot, gap / 2 + y * dot, dot, dot, on);
        left += m_size.width * dot + gap;
    }
}

} // namespace quorvel
