// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/fontfile.h"
#include "glyph/glyphfont.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

// Opening whatever font file the user names: a font image, a Unifont .hex
// file or any font FreeType reads, told apart by content and length.
namespace quorvel {

/// How a font file's glyphs are got.
enum class FontSourceKind {
    Image, ///< a font image, read whole
    Hex, ///< GNU Unifont .hex lines, rendered
    FreeType, ///< anything else, rendered by FreeType
};

/// The kind of a file of that length whose first bytes are head (a few
/// hundred suffice). A font format's signature or a first .hex line, which no
/// image begins with, outweighs the length, so that a small font exactly as
/// long as an image is still read as a font; then an image's exact length (of
/// the size asked for, when there is one); anything else is for FreeType.
FontSourceKind fontSourceKind(
    std::span<const std::uint8_t> head, std::uint64_t length, std::optional<int> size);

/// What to open and at which size.
struct FontRequest {
    std::filesystem::path path;
    std::optional<int> size; ///< N; an image's own, or 16 for a rendered font, when not given
    int face = 0; ///< in a font collection
    bool halfWidth = false; ///< ceil(N/2) x N glyphs of the ASCII characters
};

/// The opened font, or why there is none.
struct FontOpen {
    std::unique_ptr<GlyphFont> font;
    /// Set when the file is no font at all (missing, not a file, unreadable,
    /// or of no image's length and no format FreeType reads): the window's
    /// font-file error.
    FontLoad status;
    /// Why it failed, one line (UTF-8): alone, or a note to status's error.
    std::string message;

    bool ok() const { return font != nullptr; }
};

/// Opens the font the request names, as its content and length say.
FontOpen openGlyphFont(const FontRequest& request);

} // namespace quorvel
