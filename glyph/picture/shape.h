// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/picture/picture.h"

#include <optional>
#include <string_view>

// A picture's size and orientation: scaled first, then turned, then mirrored.
namespace quorvel::picture {

/// A clockwise turn.
enum class Rotation { None = 0, Quarter = 90, Half = 180, ThreeQuarters = 270 };
/// A mirroring.
enum class Flip {
    None,
    Horizontal, ///< left and right swapped
    Vertical, ///< top and bottom swapped
};

/// The size a picture of width x height is scaled to: both given, or one
/// given and the other keeping the aspect ratio (rounded, at least 1), or its
/// own size.
struct Size {
    int width = 0;
    int height = 0;
};
Size scaledSize(int width, int height, std::optional<int> toWidth, std::optional<int> toHeight);

/// The picture scaled to width x height by area averaging: each new dot is
/// the mean of the old dots under it, weighted by how much of each it
/// covers, rounded to the nearest value (in integers, so exact everywhere).
Picture scaled(const Picture& picture, int width, int height);
/// The picture turned clockwise.
Picture rotated(const Picture& picture, Rotation rotation);
/// The picture mirrored.
Picture flipped(const Picture& picture, Flip flip);

/// The rotation's name ("0", "90", "180", "270"), and the rotation of a name.
std::string_view rotationName(Rotation rotation);
std::optional<Rotation> rotationNamed(std::string_view name);
/// The flip's name ("none", "horizontal", "vertical"), and the flip of a name.
std::string_view flipName(Flip flip);
std::optional<Flip> flipNamed(std::string_view name);

} // namespace quorvel::picture
