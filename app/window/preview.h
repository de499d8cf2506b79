// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/window/dotgrid.h"
#include "app/window/previewscroll.h"
#include "glyph/font/glyph.h"

#include <cstdint>
#include <vector>

namespace quorvel {

// The dot-matrix preview as a whole: the grid, its scroll bar and the glyph
// table that the scroll bar pages through. The window forwards its events
// here and repaints when a call reports a change.
//
// The table is the window's HData, held by reference: it must outlive the
// preview or be handed in again by the next build.
class Preview {
public:
    explicit Preview(std::int16_t frameWidth = DotGrid::kDefaultFrameWidth);

    // Rebuilds the grid and resets the scroll bar for a generate command.
    // `hData` is the table as it stands before the command's data stage;
    // the reset of the scroll position recolours from it, as any position
    // change does.
    void drawShape(std::int16_t chineseCount, const std::vector<Glyph>& hData);
    // The colouring after the data stage: characters 1 to 7 of the new table.
    void colorGlyphs(const std::vector<Glyph>& hData);
    // The scroll bar moved (dragged, stepped, paged); returns true when the
    // dots were recoloured.
    bool scrollTo(int position);
    // A press at (x, y) in twips in the pressed frame; returns true when a
    // dot was painted.
    bool press(float x, float y);

    void setFrameWidth(std::int16_t width) { m_grid.setFrameWidth(width); }

    const DotGrid& grid() const { return m_grid; }
    const PreviewScroll& scroll() const { return m_scroll; }

private:
    void recolor();

    DotGrid m_grid;
    PreviewScroll m_scroll;
    const std::vector<Glyph>* m_hData = nullptr;
};

} // namespace quorvel
