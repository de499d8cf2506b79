// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/window/dotgrid.h"

#include <QWidget>

namespace quorvel {

// Paints every shown dot of a grid: its rectangle taken from twips to pixels,
// filled with its back colour, with a thin black border. It lies over the
// whole preview frame, follows its size and lets every press through to it,
// so the frame's coordinates and the dots' coordinates are the same.
class PreviewWidget : public QWidget {
    Q_OBJECT

public:
    PreviewWidget(const DotGrid& grid, QWidget* frame);

    // A dot's rectangle in pixels of the frame.
    static QRect pixelRect(const Dot& dot);
    // A 0x00BBGGRR colour.
    static QColor toQColor(std::int32_t color);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const DotGrid& m_grid;
};

} // namespace quorvel
