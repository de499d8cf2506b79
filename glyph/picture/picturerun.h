// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/picture/dots.h"
#include "glyph/picture/picture.h"
#include "glyph/picture/shape.h"
#include "glyph/run/bitmaprun.h"

#include <optional>
#include <string>
#include <vector>

namespace quorvel::picture {

/// How a picture becomes a bitmap: scaled, turned, mirrored, then made dots.
struct PictureOptions {
    std::optional<int> width; ///< scaled to this width (the height keeping the ratio unless given)
    std::optional<int> height;
    Rotation rotation = Rotation::None;
    Flip flip = Flip::None;
    Threshold threshold;
    Dither dither = Dither::None;
    friend bool operator==(const PictureOptions&, const PictureOptions&) = default;
};

/// One picture's bitmap: its size and its dots in font-image rows.
struct Frame {
    GlyphSize size;
    std::vector<std::uint8_t> dots;
    std::string name; ///< what it is made from, for comments (a file name)
};

/// A bitmap, or why there is none.
struct FrameMade {
    Frame frame;
    std::string error; ///< e.g. a size beyond kMaxBitmapSide; empty when made
    int threshold = -1; ///< the threshold used (Otsu's when automatic); -1 for the ordered dithers
    GlyphSize tooLarge {}; ///< the size it would have had, when beyond kMaxBitmapSide
    bool ok() const { return error.empty(); }
};

/// The picture scaled, turned, mirrored and made dots, in that order. A
/// result beyond kMaxBitmapSide dots either way is an error.
FrameMade makeFrame(const Picture& picture, const PictureOptions& options);

/// The size makeFrame gives a picture of width x height, before the limit is checked.
GlyphSize frameSize(int width, int height, const PictureOptions& options);

/// Bitmaps of one size, for the format writers: one picture, or the frames of
/// an animation or a set of icons in the order given.
class PictureRun : public BitmapRun {
public:
    /// Frames of one size; description names what they are made from.
    PictureRun(std::vector<Frame> frames, std::string description);

    std::string description() const override { return m_description; }
    std::string label(std::size_t i) const override { return m_frames[i].name; }

private:
    std::vector<Frame> m_frames;
    std::string m_description;
};

} // namespace quorvel::picture
