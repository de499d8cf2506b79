// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/export/layoutpicture.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <map>

namespace quorvel {
namespace {

// Ten by ten dots: two bytes across a row and two pages down, so that every
// scan shows a turn.
constexpr GlyphSize kSize { 10, 10 };
constexpr int kDot = 13;
constexpr int kMargin = 4;

// A small "F": a shape whose mirror images all differ.
constexpr std::array<const char*, 10> kGlyph { "..........", ".#######..", ".##.......", ".##.......",
    ".######...", ".##.......", ".##.......", ".##.......", ".##.......", ".........." };

bool lit(int x, int y)
{
    return kGlyph[static_cast<std::size_t>(y)][x] == '#';
}

} // namespace

LayoutPicture::LayoutPicture(QWidget* parent)
    : QWidget(parent)
{
    setObjectName("layoutPicture");
    setByteLayout(Layout {});
}

void LayoutPicture::setByteLayout(const Layout& layout)
{
    m_layout = layout;
    m_places = scanMap(kSize, layout);
    update();
}

QSize LayoutPicture::sizeHint() const
{
    return { 2 * kMargin + kSize.width * kDot, 2 * kMargin + kSize.height * kDot };
}

void LayoutPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    const auto cell = [](int x, int y) { return QRect(kMargin + x * kDot, kMargin + y * kDot, kDot, kDot); };
    const std::array<QColor, 2> tint { QColor(0xDD, 0xE8, 0xF8), QColor(0xF8, 0xE8, 0xCC) };
    std::map<int, QPointF> firstBit; // byte -> centre of its first dot
    std::map<int, QPointF> centre; // byte -> centre of its dots
    std::map<int, int> count;
    const int firstBitNumber = m_layout.bitOrder == BitOrder::Msb ? 7 : 0;
    for (int y = 0; y < kSize.height; ++y) {
        for (int x = 0; x < kSize.width; ++x) {
            const DotPlace& place = m_places[static_cast<std::size_t>(y * kSize.width + x)];
            const QRect r = cell(x, y);
            const bool one = lit(x, y) != m_layout.invert;
            p.fillRect(r, one ? QColor(0x20, 0x20, 0x20) : tint[static_cast<std::size_t>(place.byte % 2)]);
            const QPointF c = QRectF(r).center();
            centre[place.byte] += c;
            ++count[place.byte];
            if (place.bit == firstBitNumber)
                firstBit[place.byte] = c;
        }
    }
    p.setPen(QPen(palette().mid().color(), 1));
    for (int i = 0; i <= kSize.width; ++i)
        p.drawLine(kMargin + i * kDot, kMargin, kMargin + i * kDot, kMargin + kSize.height * kDot);
    for (int i = 0; i <= kSize.height; ++i)
        p.drawLine(kMargin, kMargin + i * kDot, kMargin + kSize.width * kDot, kMargin + i * kDot);

    p.setRenderHint(QPainter::Antialiasing);
    // The bytes' order: a line through their middles.
    QPainterPath path;
    for (auto& [byte, sum] : centre) {
        const QPointF mid = sum / count[byte];
        if (byte == 0)
            path.moveTo(mid);
        else
            path.lineTo(mid);
    }
    p.setPen(QPen(QColor(0x20, 0x60, 0xD0), 1.5));
    p.drawPath(path);
    // Each byte's first bit.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xD0, 0x20, 0x20));
    for (auto& [byte, c] : firstBit)
        p.drawEllipse(c, 3.0, 3.0);
    // The first bytes' numbers beside their first bit.
    QFont small = font();
    small.setPixelSize(9);
    p.setFont(small);
    p.setPen(QColor(0x20, 0x60, 0xD0));
    for (int byte = 0; byte < 3 && firstBit.count(byte); ++byte)
        p.drawText(firstBit[byte] + QPointF(3, -2), QString::number(byte));
}

} // namespace quorvel
