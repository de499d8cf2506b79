// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace quorvel {

// The preview's scroll bar as state: position p shows characters p to p + 6.
// It starts as a fresh scroll bar does (0 in 0..32767, hidden). Changing the
// position is reported to the caller, which answers it with a recolouring,
// whether the change came from the user or from the program.
class PreviewScroll {
public:
    static constexpr int kShownCharacters = 7;

    // Set-up after a grid build: minimum 1, position 1, maximum count - 6,
    // shown only when more than seven characters are selected. Returns true
    // when the position moved, which must be answered with a recolouring.
    bool build(std::int16_t chineseCount);
    // A new position from the user; kept inside the range while the bar is
    // usable. Returns true when the position changed.
    bool setPosition(int position);

    std::int16_t minimum() const { return m_minimum; }
    std::int16_t maximum() const { return m_maximum; }
    std::int16_t position() const { return m_position; }
    bool visible() const { return m_visible; }

private:
    std::int16_t m_minimum = 0;
    std::int16_t m_maximum = 32767;
    std::int16_t m_position = 0;
    bool m_visible = false;
};

} // namespace quorvel
