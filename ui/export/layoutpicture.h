// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/export/scanmap.h"
#include "glyph/layout/layout.h"

#include <QWidget>

#include <vector>

namespace quorvel {

// A tiny glyph drawn with its bytes in a layout: each byte's dots share a
// tint, the first bytes carry their number, a line runs through the bytes in
// their order, and a red mark sits on each byte's first bit (bit 7 for msb
// first, bit 0 for lsb first); lit dots show as the bits are (dark as 1s).
class LayoutPicture : public QWidget {
    Q_OBJECT

public:
    explicit LayoutPicture(QWidget* parent = nullptr);

    void setByteLayout(const Layout& layout);
    const Layout& byteLayout() const { return m_layout; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Layout m_layout;
    std::vector<DotPlace> m_places;
};

} // namespace quorvel
