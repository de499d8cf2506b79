// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/font/fontsignature.h"
#include "glyph/font/glyphfont.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

// Fonts drawn on demand instead of read from an image: GNU Unifont .hex files
// and everything FreeType opens (TrueType, OpenType, collections, BDF, PCF).
// Each glyph is placed in its cell by the same rules as quorvel-mkfont uses
// for its images (see cell.h). This library (quorvel_render) needs FreeType;
// the plain glyph library does not, and is built without it.
namespace quorvel::render {

/// A font that cannot be opened or drawn; what() is a complete message for the user.
class RenderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Which font to draw and how.
struct RenderRequest {
    std::filesystem::path path;
    int size = 16; ///< N, the cell's height in dots (kMinGlyphHeight to kMaxGlyphHeight)
    int face = 0; ///< face number in a collection such as .ttc
    bool halfWidth = false; ///< ceil(N/2) x N cells instead of N x N
};

/// What drawing has met so far, for the rule that a broken font fails loudly.
struct RenderCounts {
    std::uint32_t drawn = 0; ///< glyphs the font has and that were drawn, blank or not
    std::uint32_t lit = 0; ///< ... of which at least one dot is set
    std::uint32_t missing = 0; ///< characters the font has no glyph for
    std::uint32_t failed = 0; ///< glyphs the font claims but FreeType could not load or render
    std::string firstFailure; ///< "U+6C49: reason" for the first failed glyph

    /// Glyphs the font claims that came out without a dot.
    std::uint32_t blank() const { return drawn - lit; }
};

/// A font drawn on demand at one cell size; each character is drawn once and kept.
class RenderedFont : public GlyphFont {
public:
    /// The counts over every distinct character asked for so far.
    virtual RenderCounts counts() const = 0;
    /// Draws those of the characters not drawn yet, on several threads when
    /// they are many and the font is slow to draw (outlines); glyphs and
    /// counts come out as if each character had been asked for in turn.
    virtual void drawAhead(std::u16string_view chars) const = 0;
};

/// What a file's content says it is.
enum class RenderableKind {
    None, ///< neither of the kinds below (or not a readable regular file)
    UnifontHex, ///< its first line is a .hex glyph line
    FreeType, ///< FreeType recognises its format
};

/// Sniffs a file's kind from its content, never its name; never blocks on a FIFO or device.
RenderableKind renderableKind(const std::filesystem::path& path);
/// The same from the file's first kFontStartBytes bytes (glyph/font/fontsignature.h),
/// read already: FreeType is asked about the file only when they are no .hex line.
RenderableKind renderableKind(const std::filesystem::path& path, std::string_view start);

/// True when renderableKind is not None.
inline bool looksLikeRenderable(const std::filesystem::path& path)
{
    return renderableKind(path) != RenderableKind::None;
}

/// True when the file's first bytes are those of a font: a .hex glyph line or
/// a font format's signature (startsAsAFont). Reads the start only; FreeType is not asked.
bool startsLikeAFont(const std::filesystem::path& path);

/// The kind of font the file's first bytes say it is ("a TrueType font"),
/// also when FreeType cannot read it (damaged or cut short); null for none.
const char* claimedFontKind(const std::filesystem::path& path);

/// Opens the font for drawing; throws RenderError with the reason (the
/// system's, FreeType's in words, or the .hex file's line) when it cannot.
std::unique_ptr<RenderedFont> openRenderedFont(const RenderRequest& request);

} // namespace quorvel::render
