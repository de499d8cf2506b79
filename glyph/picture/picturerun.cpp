// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/picture/picturerun.h"

#include <stdexcept>

namespace quorvel::picture {

GlyphSize frameSize(int width, int height, const PictureOptions& options)
{
    const Size s = scaledSize(width, height, options.width, options.height);
    const bool sideways
        = options.rotation == Rotation::Quarter || options.rotation == Rotation::ThreeQuarters;
    return sideways ? GlyphSize { s.height, s.width } : GlyphSize { s.width, s.height };
}

FrameMade makeFrame(const Picture& picture, const PictureOptions& options)
{
    const Size s = scaledSize(picture.width, picture.height, options.width, options.height);
    if (s.width > kMaxBitmapSide || s.height > kMaxBitmapSide) {
        const std::string limit = std::to_string(kMaxBitmapSide);
        return { {},
            std::to_string(s.width) + "x" + std::to_string(s.height)
                + " dots is larger than pictures may be (" + limit + "x" + limit + ")",
            -1, { s.width, s.height } };
    }
    const Picture shaped
        = flipped(rotated(scaled(picture, s.width, s.height), options.rotation), options.flip);
    const int threshold = usesThreshold(options.dither) ? thresholdFor(shaped, options.threshold) : -1;
    return { { { shaped.width, shaped.height }, toDots(shaped, { false, threshold }, options.dither), {} },
        {}, threshold };
}

PictureRun::PictureRun(std::vector<Frame> frames, std::string description)
    : BitmapRun(RunKind::Pictures, frames.empty() ? GlyphSize { 1, 1 } : frames.front().size)
    , m_frames(std::move(frames))
    , m_description(std::move(description))
{
    for (const Frame& f : m_frames) {
        if (!(f.size == glyphSize()) || f.dots.size() != f.size.imageBytes())
            throw std::invalid_argument("PictureRun: frames of one size");
        m_bitmaps.push_back(f.dots.data());
    }
}

} // namespace quorvel::picture
