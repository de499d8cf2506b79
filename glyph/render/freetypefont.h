// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyphsource.h"

#include <filesystem>
#include <memory>

// Any font that FreeType opens: BDF, PCF (also gzip-compressed), TrueType,
// OpenType and collections. A font with a bitmap strike of exactly the
// cell's height uses that strike; a scalable font without one has its
// outlines rendered at that size in black and white; a bitmap-only font uses
// the strike closest to it.
namespace quorvel::render {

class FreeTypeFont : public GlyphSource {
public:
    /// Opens face number faceIndex of the file for cells of the given size; throws RenderError.
    FreeTypeFont(const std::filesystem::path& path, GlyphSize cell, int faceIndex = 0);
    ~FreeTypeFont() override;
    FreeTypeFont(const FreeTypeFont&) = delete;
    FreeTypeFont& operator=(const FreeTypeFont&) = delete;

    GlyphSize cell() const override;
    int baseline() const override;
    int lostDots() const override;
    GlyphMetrics metrics() const override;
    Drawn draw(char32_t character, std::span<std::uint8_t> out) override;
    std::string failure() const override;
    std::string description() const override;
    std::unique_ptr<GlyphSource> another() const override;

private:
    struct Face;
    FreeTypeFont(const std::filesystem::path& path, GlyphSize cell, int faceIndex, const Face* sameBytes);
    std::unique_ptr<Face> m_face;
};

/// True when FreeType recognises the file's format (any face); never blocks.
bool freeTypeOpens(const std::filesystem::path& path);

} // namespace quorvel::render
