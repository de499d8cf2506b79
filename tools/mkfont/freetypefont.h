// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyphsource.h"

#include <filesystem>
#include <memory>

// Any font that FreeType opens: BDF, PCF (also gzip-compressed), TrueType,
// OpenType and collections. A font with a bitmap strike of exactly the
// wanted size uses that strike; a scalable font without one has its outlines
// rendered at that size in black and white; a bitmap-only font uses the
// strike closest to it.
namespace quorvel::mkfont {

class FreeTypeFont : public GlyphSource {
public:
    /// Opens face number faceIndex of the file for the given pixel size; throws SourceError.
    FreeTypeFont(const std::filesystem::path& path, int pixelSize, int faceIndex = 0);
    ~FreeTypeFont() override;
    FreeTypeFont(const FreeTypeFont&) = delete;
    FreeTypeFont& operator=(const FreeTypeFont&) = delete;

    std::optional<Glyph> glyph(char32_t character) override;
    std::string description() const override;

private:
    struct Face;
    std::unique_ptr<Face> m_face;
};

} // namespace quorvel::mkfont
