// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/previewwidget.h"

#include "app/window/formlayout.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace quorvel {

namespace {

int toPixels(float twips)
{
    return static_cast<int>(std::lround(twips / form::kTwipsPerPixel));
}

} // namespace

PreviewWidget::PreviewWidget(const DotGrid& grid, QWidget* frame)
    : QWidget(frame)
    , m_grid(grid)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(frame->rect());
    lower();
    frame->installEventFilter(this);
}

QRect PreviewWidget::pixelRect(const Dot& dot)
{
    // Edges that end in .5 twips (the centred grid) fall on whole pixels,
    // the same way for every dot, so the pitch stays even on screen.
    return QRect(toPixels(dot.left), toPixels(dot.top), toPixels(dot.width), toPixels(dot.height));
}

QColor PreviewWidget::toQColor(std::int32_t color)
{
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

void PreviewWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 0));
    const QRect dirty = event->rect();
    // Later dots are painted over earlier ones where they overlap, so the
    // borders of neighbours merge into one grid line.
    std::int32_t brushColor = -1;
    for (const Dot& dot : m_grid.dots()) {
        if (!dot.visible)
            continue;
        const QRect r = pixelRect(dot);
        if (!r.intersects(dirty))
            continue;
        if (dot.backColor != brushColor) {
            brushColor = dot.backColor;
            painter.setBrush(toQColor(brushColor));
        }
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

bool PreviewWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

} // namespace quorvel
