// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/previewscroll.h"

#include <algorithm>

namespace quorvel {

bool PreviewScroll::build(std::int16_t chineseCount)
{
    const std::int16_t before = m_position;
    m_minimum = 1;
    m_position = 1;
    // At least -6 for a count of 0, so the difference always fits.
    m_maximum = static_cast<std::int16_t>(chineseCount - (kShownCharacters - 1));
    m_visible = chineseCount > kShownCharacters;
    return m_position != before;
}

bool PreviewScroll::setPosition(int position)
{
    // With fewer than seven characters the maximum lies below the minimum;
    // the bar is hidden then and the minimum is the only position.
    const int low = m_minimum;
    const int high = std::max(m_minimum, m_maximum);
    const auto clamped = static_cast<std::int16_t>(std::clamp(position, low, high));
    if (clamped == m_position)
        return false;
    m_position = clamped;
    return true;
}

} // namespace quorvel
