// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/preview.h"

namespace quorvel {

Preview::Preview(std::int16_t frameWidth)
    : m_grid(frameWidth)
{
}

void Preview::drawShape(std::int16_t chineseCount, const std::vector<Glyph>& hData)
{
    m_hData = &hData;
    m_grid.drawShape(chineseCount);
    if (m_scroll.build(chineseCount))
        recolor();
}

void Preview::colorGlyphs(const std::vector<Glyph>& hData)
{
    m_hData = &hData;
    m_grid.colorGlyphs(hData);
}

bool Preview::scrollTo(int position)
{
    if (!m_scroll.setPosition(position))
        return false;
    recolor();
    return true;
}

bool Preview::press(float x, float y)
{
    return m_grid.hitTest(x, y) > 0;
}

void Preview::recolor()
{
    static const std::vector<Glyph> kNoTable;
    m_grid.recolor(m_hData ? *m_hData : kNoTable, m_scroll.position());
}

} // namespace quorvel
