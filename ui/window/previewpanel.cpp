// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/previewpanel.h"

#include "ui/window/previewwidget.h"

#include "app/window/formlayout.h"

#include <QEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

namespace quorvel {

PreviewPanel::PreviewPanel(QWidget* frame, QScrollBar* hScroll1, QWidget* focusTarget, QObject* parent)
    : QObject(parent)
    , m_frame(frame)
    , m_hScroll1(hScroll1)
    , m_focusTarget(focusTarget)
{
    m_widget = new PreviewWidget(m_preview.grid(), frame);
    // Shown with the frame, whether or not the frame is on screen already.
    m_widget->show();

    // The scroll bar under the grid, placed as the window's design places it.
    const form::Control bar = form::control("HScroll1").value();
    m_hScroll1->setOrientation(Qt::Horizontal);
    m_hScroll1->setGeometry(
        form::pixels(bar.left), form::pixels(bar.top), form::pixels(bar.width), form::pixels(bar.height));
    m_hScroll1->setSingleStep(1);
    m_hScroll1->setPageStep(1);
    // It takes the focus like any control, and hands it straight on.
    m_hScroll1->setFocusPolicy(Qt::StrongFocus);
    m_hScroll1->installEventFilter(this);
    m_hScroll1->raise();
    syncScrollBar();
    // With tracking on, a drag reports every position on the way as well as
    // the final one; both recolour the same way.
    connect(m_hScroll1, &QScrollBar::valueChanged, this, &PreviewPanel::onScrollValue);

    watchFrame(frame);
}

void PreviewPanel::drawShape(std::int16_t chineseCount, const std::vector<Glyph>& hData)
{
    // The frame keeps its designed width until it has been laid out.
    if (m_frame->width() > 0)
        m_preview.setFrameWidth(static_cast<std::int16_t>(m_frame->width() * form::kTwipsPerPixel));
    m_preview.drawShape(chineseCount, hData);
    syncScrollBar();
    m_widget->update();
}

void PreviewPanel::colorGlyphs(const std::vector<Glyph>& hData)
{
    m_preview.colorGlyphs(hData);
    m_widget->update();
}

void PreviewPanel::watchFrame(QWidget* frame)
{
    frame->installEventFilter(this);
}

void PreviewPanel::syncScrollBar()
{
    const PreviewScroll& s = m_preview.scroll();
    const QSignalBlocker block(m_hScroll1);
    // A hidden bar may have its maximum below its minimum; the widget is
    // given a range it can hold.
    m_hScroll1->setRange(s.minimum(), std::max(s.minimum(), s.maximum()));
    m_hScroll1->setValue(s.position());
    m_hScroll1->setVisible(s.visible());
}

void PreviewPanel::onScrollValue(int value)
{
    // The bar holds the same range as the scroll state, so the value it
    // reports is always one the state takes as it is.
    if (m_preview.scrollTo(value))
        m_widget->update();
}

bool PreviewPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_hScroll1) {
        if (event->type() == QEvent::FocusIn && m_focusTarget)
            m_focusTarget->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        const QPointF pos = static_cast<QMouseEvent*>(event)->position();
        // A press that a control let pass (a push button or a scroll bar
        // with any button but the left one) comes up to the frame, but it
        // was a press on the control; only the frame's bare surface counts.
        // The dot widget lets every press through and is not in the way.
        if (static_cast<QWidget*>(watched)->childAt(pos.toPoint()))
            return false;
        // Compared with the preview's dots as they come, whichever frame
        // was pressed.
        const QPointF at = pos * form::kTwipsPerPixel;
        if (m_preview.press(static_cast<float>(at.x()), static_cast<float>(at.y())))
            m_widget->update();
    }
    return false;
}

} // namespace quorvel
