// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/picture/picture.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// From grey values to dots. A dot is lit where the picture is dark.
namespace quorvel::picture {

/// How grey becomes dots.
enum class Dither {
    None, ///< lit where the grey value is below the threshold
    FloydSteinberg, ///< error diffusion, 7/16 right, 3/16, 5/16, 1/16 below
    Atkinson, ///< error diffusion, 1/8 to six neighbours (6/8 of the error)
    Bayer4, ///< ordered, by the 4 x 4 index matrix
    Bayer8, ///< ordered, by the 8 x 8 index matrix
};

/// The threshold, 0 (nothing lit) to 256 (everything lit), or Otsu's of the picture.
struct Threshold {
    bool automatic = false;
    int value = 128;
    friend bool operator==(const Threshold&, const Threshold&) = default;
};
inline constexpr int kMaxThreshold = 256;

/// Otsu's threshold of the picture's grey values: the t for which the dots
/// below t and those at or above it are the two classes of greatest
/// between-class variance (the smallest such t); 128 when every dot has the
/// same value.
int otsuThreshold(const Picture& picture);

/// The threshold a rule gives for the picture: its own value, or Otsu's.
int thresholdFor(const Picture& picture, Threshold threshold);

/// True when the dither uses a threshold (the ordered ones bring their own).
bool usesThreshold(Dither dither);

/// The picture's dots in font-image rows: (width + 7) / 8 bytes a row, the
/// leftmost dot in bit 7, a lit dot a 1 bit, the unused low bits 0.
std::vector<std::uint8_t> toDots(const Picture& picture, Threshold threshold, Dither dither);

/// The dither's name ("none", "floyd-steinberg", "atkinson", "bayer4",
/// "bayer8"), and the dither of a name.
std::string_view ditherName(Dither dither);
std::optional<Dither> ditherNamed(std::string_view name);

/// The n x n (n a power of two) index matrix of ordered dithering, rows first:
/// M2 = [0 2; 3 1], and M2n made of 4 Mn, 4 Mn + 2, 4 Mn + 3, 4 Mn + 1.
std::vector<int> bayerMatrix(int n);

} // namespace quorvel::picture
