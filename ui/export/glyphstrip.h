// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/font/glyphsize.h"

#include <QWidget>

#include <cstdint>
#include <vector>

namespace quorvel {

// The first glyphs of an output as dots, at their size and polarity: lit
// dots dark on light, or light on dark for inverted output.
class GlyphStrip : public QWidget {
    Q_OBJECT

public:
    explicit GlyphStrip(QWidget* parent = nullptr);

    // Glyphs in font-image rows one after the other, each of its own size
    // (a mixed table's ASCII glyphs are half as wide as the others).
    void setGlyphs(std::vector<GlyphSize> sizes, std::vector<std::uint8_t> rows, bool inverted);
    std::size_t count() const { return m_sizes.size(); }
    QSize sizeHint() const override { return { 360, 76 }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<GlyphSize> m_sizes;
    std::vector<std::uint8_t> m_rows;
    bool m_inverted = false;
};

} // namespace quorvel
