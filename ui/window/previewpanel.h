// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/window/preview.h"

#include <QObject>

#include <cstdint>
#include <vector>

class QScrollBar;
class QWidget;

namespace quorvel {

class PreviewWidget;

// The preview panel's behaviour on screen: the dot widget over the frame, the
// scroll bar kept in step with the preview's scroll state, presses on the
// watched frames passed to the hit test, and the focus handed on from the
// scroll bar.
class PreviewPanel : public QObject {
    Q_OBJECT

public:
    // `frame` is the preview frame, `hScroll1` its scroll bar (placed and
    // shown from here), `focusTarget` the control that takes the focus the
    // scroll bar is given.
    PreviewPanel(QWidget* frame, QScrollBar* hScroll1, QWidget* focusTarget, QObject* parent = nullptr);

    // The build for a generate command; `hData` is the table before the
    // command's data stage and must stay alive (the window's own table).
    void drawShape(std::int16_t chineseCount, const std::vector<Glyph>& hData);
    // The colouring once the data stage has filled `hData`.
    void colorGlyphs(const std::vector<Glyph>& hData);
    // Presses on this frame run the hit test with the frame's own coordinates.
    void watchFrame(QWidget* frame);

    const Preview& preview() const { return m_preview; }
    PreviewWidget* widget() const { return m_widget; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void syncScrollBar();
    void onScrollValue(int value);

    Preview m_preview;
    QWidget* m_frame = nullptr;
    PreviewWidget* m_widget = nullptr;
    QScrollBar* m_hScroll1 = nullptr;
    QWidget* m_focusTarget = nullptr;
};

} // namespace quorvel
