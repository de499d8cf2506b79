// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/appicon.h"

#include "app/window/iconpicture.h"

#include <QImage>
#include <QPixmap>

namespace quorvel {

QIcon appIcon()
{
    const icon::Picture dots = icon::picture();
    QImage image(icon::kSize, icon::kSize, QImage::Format_RGB32);
    for (int y = 0; y < icon::kSize; ++y)
        for (int x = 0; x < icon::kSize; ++x)
            image.setPixel(x, y, 0xFF000000u | dots[static_cast<std::size_t>(y * icon::kSize + x)]);
    return QIcon(QPixmap::fromImage(image));
}

} // namespace quorvel
