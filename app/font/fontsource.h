// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/font/fontfile.h"
#include "glyph/font/glyphfont.h"
#include "glyph/layout/layout.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

namespace render {
struct RenderCounts;
class RenderedFont;
} // namespace render

/// What to open and at which size.
struct FontRequest {
    std::filesystem::path path;
    std::optional<int> size; ///< N; when not given, an image's own, or 16 for a rendered font
    int face = 0; ///< in a font collection
    bool halfWidth = false; ///< ceil(N/2) x N glyphs of the ASCII characters
    /// The file is a font image written in this layout rather than in rows,
    /// msb first; it is read as nothing else.
    std::optional<Layout> imageLayout {};
    /// An image is mapped rather than copied (FontFile::mapWhenRead): for a
    /// run that ends once its output is written.
    bool mapImage = false;
};

/// The opened font, or why there is none.
struct FontOpen {
    std::shared_ptr<const GlyphFont> font;
    /// The font again when it is drawn on demand, for its counts of failed
    /// and blank glyphs; null for an image.
    const render::RenderedFont* rendered = nullptr;
    /// Why the file is no font at all, when it is not: missing, not a file,
    /// unreadable, or of no image's length and no font's format.
    std::optional<FontFileError> fileError {};
    /// Why it failed, complete (UTF-8, lines joined by '\n'), whenever it did;
    /// the details of fileError where there is one.
    std::string message {};

    bool ok() const { return font != nullptr; }
};

/// Opens the font file the request names. What kind of font it is comes from
/// its content, then its length, never its name: a Unifont .hex file or a
/// format FreeType reads is drawn on demand; any other file of exactly an
/// image's length (of the size asked for, when there is one) is a font image.
/// Content goes first so that a small font as long as an image stays a font.
/// The file is opened once: measured, its first bytes read, and an image
/// read on from there.
FontOpen openGlyphFont(const FontRequest& request);
/// The same for a file already open (request.path is not used).
FontOpen openGlyphFontFrom(FontFile& file, const FontRequest& request);

/// For a font drawn on demand: draws each of the characters (the font keeps
/// them for the writers) and says why the font has failed, when any glyph it
/// claims could not be drawn or not one of them has a dot; empty when it has
/// not, and always for an image.
std::string drawingFailure(const FontOpen& font, std::u16string_view chars);

/// True when this build can draw fonts (it has FreeType), not just read images.
bool canRenderFonts();

} // namespace quorvel
