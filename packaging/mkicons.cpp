// SPDX-License-Identifier: GPL-3.0-or-later
// quorvel-mkicons OUTDIR: the desktop's icon files for the icon theme, drawn
// from the window's own icon picture, so that there is one picture only:
// OUTDIR/NxN/apps/quorvel.png for each size and OUTDIR/scalable/apps/quorvel.svg.
// Run by the build; not installed.

#include "app/window/iconpicture.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QString>

#include <array>
#include <cstdio>

namespace {

using quorvel::icon::kSize;

constexpr std::array kSizes { 16, 24, 32, 48, 64, 128, 256 };

std::uint32_t dot(const quorvel::icon::Picture& p, int x, int y)
{
    return p[static_cast<std::size_t>(y * kSize + x)];
}

QImage image(const quorvel::icon::Picture& p)
{
    QImage img(kSize, kSize, QImage::Format_RGB32);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            img.setPixel(x, y, 0xFF000000u | dot(p, x, y));
    return img;
}

// Whole multiples of the picture keep every dot square and sharp. Other sizes
// average the dots of an 8-fold enlargement, as a scalable picture drawn at
// that size would look.
QImage scaledTo(const QImage& img, int size)
{
    if (size % kSize == 0)
        return img.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return img.scaled(8 * kSize, 8 * kSize, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// One rectangle for every run of equal dots in a row, on a square of the
// picture's size: small, and sharp at any scale.
QByteArray svg(const quorvel::icon::Picture& p)
{
    QByteArray s;
    s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + QByteArray::number(kSize) + "\" height=\""
        + QByteArray::number(kSize) + "\" viewBox=\"0 0 " + QByteArray::number(kSize) + " "
        + QByteArray::number(kSize) + "\" shape-rendering=\"crispEdges\">\n";
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize;) {
            int end = x + 1;
            while (end < kSize && dot(p, end, y) == dot(p, x, y))
                ++end;
            s += "<rect x=\"" + QByteArray::number(x) + "\" y=\"" + QByteArray::number(y) + "\" width=\""
                + QByteArray::number(end - x) + "\" height=\"1\" fill=\"#"
                + QByteArray::number(dot(p, x, y), 16).rightJustified(6, '0') + "\"/>\n";
            x = end;
        }
    }
    s += "</svg>\n";
    return s;
}

bool save(const QString& path, const QByteArray& bytes)
{
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

bool savePng(const QString& path, const QImage& img)
{
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && img.save(&f, "PNG") && f.commit();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("Usage: quorvel-mkicons OUTDIR\n", stderr);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const quorvel::icon::Picture picture = quorvel::icon::picture();
    const QImage img = image(picture);
    for (const int size : kSizes) {
        const QString path = QStringLiteral("%1/%2x%2/apps/quorvel.png").arg(out).arg(size);
        if (!savePng(path, scaledTo(img, size))) {
            std::fprintf(stderr, "quorvel-mkicons: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    const QString path = out + QStringLiteral("/scalable/apps/quorvel.svg");
    if (!save(path, svg(picture))) {
        std::fprintf(stderr, "quorvel-mkicons: cannot write %s\n", qPrintable(path));
        return 1;
    }
    return 0;
}
