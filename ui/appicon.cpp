// SPDX-License-Identifier: GPL-3.0-or-later
#include "appicon.h"

#include <QImage>
#include <QPixmap>

#include <array>
#include <cstdint>

namespace quorvel {
namespace {

// 汉 as a rough 16 x 16 bitmap, one row a number, most significant bit left.
constexpr std::array<std::uint16_t, 16> kGlyph { 0x0000, 0x2FFC, 0x1004, 0x0004, 0x8808, 0x4808, 0x2410,
    0x0410, 0x0220, 0x1140, 0x1080, 0x2140, 0x2220, 0x4418, 0x480E, 0x0000 };

} // namespace

QIcon appIcon()
{
    // Colours of the standard 16-colour palette.
    const QRgb bezel = qRgb(0, 0, 128);
    const QRgb panel = qRgb(0, 128, 0);
    const QRgb dot = qRgb(255, 255, 0);
    const QRgb edge = qRgb(0, 0, 0);

    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(bezel);
    for (int y = 2; y < 30; ++y)
        for (int x = 2; x < 30; ++x)
            image.setPixel(x, y, (x == 2 || y == 2 || x == 29 || y == 29) ? edge : panel);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            if (kGlyph[static_cast<std::size_t>(r)] & (0x8000 >> c))
                image.setPixel(8 + c, 8 + r, dot);
    return QIcon(QPixmap::fromImage(image));
}

} // namespace quorvel
