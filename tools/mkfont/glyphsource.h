// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/glyph.h"

#include <optional>
#include <stdexcept>
#include <string>

namespace quorvel::mkfont {

/// A font that cannot be read; what() is a complete message for the user.
class SourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A font as the builder sees it: a finished 16x16 glyph per character it has.
class GlyphSource {
public:
    virtual ~GlyphSource() = default;
    /// The character's glyph placed in the cell, or nothing when the font lacks it.
    virtual std::optional<Glyph> glyph(char32_t character) = 0;
    /// A short description of what is read, e.g. "bitmap strike of 16 px".
    virtual std::string description() const = 0;
};

} // namespace quorvel::mkfont
