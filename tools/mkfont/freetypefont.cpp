// SPDX-License-Identifier: GPL-3.0-or-later
#include "freetypefont.h"

#include "cell.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

#include <cmath>
#include <cstdlib>

namespace quorvel::mkfont {

namespace {

std::string ftMessage(FT_Error error)
{
    if (const char* text = FT_Error_String(error))
        return text;
    return "FreeType error " + std::to_string(error);
}

int roundedPixels(FT_Pos value26_6)
{
    return static_cast<int>(std::lround(static_cast<double>(value26_6) / 64.0));
}

// The strike's height in pixels: its ppem where the driver gives one (BDF and
// PCF give it from the font's pixel size), else its line height.
int strikePixels(const FT_Bitmap_Size& size)
{
    return size.y_ppem ? roundedPixels(size.y_ppem) : size.height;
}

// The monochrome dots of a rendered glyph bitmap; grey levels count as set
// from half intensity up.
Bitmap toBitmap(FT_Library library, const FT_Bitmap& source)
{
    Bitmap out(static_cast<int>(source.width), static_cast<int>(source.rows));
    if (source.pixel_mode == FT_PIXEL_MODE_MONO) {
        for (int y = 0; y < out.height; ++y) {
            const unsigned char* row = source.buffer + static_cast<std::ptrdiff_t>(y) * source.pitch;
            for (int x = 0; x < out.width; ++x)
                if (row[x / 8] & (0x80 >> (x % 8)))
                    out.set(x, y);
        }
        return out;
    }
    FT_Bitmap grey;
    FT_Bitmap_Init(&grey);
    if (FT_Bitmap_Convert(library, &source, &grey, 1) == 0) {
        const int levels = grey.num_grays > 1 ? grey.num_grays : 2;
        for (int y = 0; y < out.height; ++y) {
            const unsigned char* row = grey.buffer + static_cast<std::ptrdiff_t>(y) * grey.pitch;
            for (int x = 0; x < out.width; ++x)
                if (row[x] * 2 >= levels)
                    out.set(x, y);
        }
    }
    FT_Bitmap_Done(library, &grey);
    return out;
}

} // namespace

struct FreeTypeFont::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    bool outlines = false;
    int pixels = 0; // size of the strike or of the rendering
    int baseline = 0; // row of the baseline in the cell, counted from the top

    ~Face()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

FreeTypeFont::FreeTypeFont(const std::filesystem::path& path, int pixelSize, int faceIndex)
    : m_face(std::make_unique<Face>())
{
    const std::string name = path.string();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        throw SourceError(name + ": no such file");
    if (std::filesystem::is_directory(path, ec))
        throw SourceError(name + ": is a directory, not a font file");

    Face& f = *m_face;
    if (FT_Error e = FT_Init_FreeType(&f.library))
        throw SourceError("cannot start FreeType: " + ftMessage(e));
    if (FT_Error e = FT_New_Face(f.library, name.c_str(), faceIndex, &f.face)) {
        f.face = nullptr;
        if (e == FT_Err_Unknown_File_Format)
            throw SourceError(name + ": not a font file that FreeType can read");
        if (e == FT_Err_Invalid_Argument && faceIndex > 0)
            throw SourceError(name + ": has no face number " + std::to_string(faceIndex));
        throw SourceError(name + ": cannot open the font: " + ftMessage(e));
    }
    if (FT_Select_Charmap(f.face, FT_ENCODING_UNICODE) != 0)
        throw SourceError(name + ": the font has no Unicode character map");

    // An exact strike wins; then outlines; then the nearest strike, the
    // smaller one on a tie, since it fits the cell.
    int best = -1;
    for (int i = 0; i < f.face->num_fixed_sizes; ++i) {
        const int px = strikePixels(f.face->available_sizes[i]);
        if (best < 0) {
            best = i;
            continue;
        }
        const int bestPx = strikePixels(f.face->available_sizes[best]);
        const int d = std::abs(px - pixelSize), bestD = std::abs(bestPx - pixelSize);
        if (d < bestD || (d == bestD && px < bestPx))
            best = i;
    }
    const bool exact = best >= 0 && strikePixels(f.face->available_sizes[best]) == pixelSize;
    if (best >= 0 && (exact || !FT_IS_SCALABLE(f.face))) {
        if (FT_Error e = FT_Select_Size(f.face, best))
            throw SourceError(name + ": cannot select its bitmap strike: " + ftMessage(e));
        f.pixels = strikePixels(f.face->available_sizes[best]);
    } else if (FT_IS_SCALABLE(f.face)) {
        if (FT_Error e = FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(pixelSize)))
            throw SourceError(
                name + ": cannot scale the font to " + std::to_string(pixelSize) + " px: " + ftMessage(e));
        f.outlines = true;
        f.pixels = pixelSize;
    } else {
        throw SourceError(name + ": the font has neither bitmaps nor outlines");
    }

    // The font's line (ascent above the baseline plus descent below it) is
    // centred in the cell's 16 rows.
    int ascent = roundedPixels(f.face->size->metrics.ascender);
    int descent = -roundedPixels(f.face->size->metrics.descender);
    if (ascent <= 0 && descent <= 0) {
        ascent = f.pixels * 7 / 8;
        descent = f.pixels - ascent;
    }
    f.baseline = (kCellSize - (ascent + descent)) / 2 + ascent;
}

FreeTypeFont::~FreeTypeFont() = default;

std::optional<Glyph> FreeTypeFont::glyph(char32_t character)
{
    Face& f = *m_face;
    const FT_UInt index = FT_Get_Char_Index(f.face, character);
    if (index == 0)
        return std::nullopt;
    FT_Int32 flags = FT_LOAD_RENDER;
    if (f.outlines)
        flags |= FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME;
    if (FT_Load_Glyph(f.face, index, flags) != 0)
        return std::nullopt;
    const FT_GlyphSlot slot = f.face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0)
        return std::nullopt;

    const Bitmap bitmap = toBitmap(f.library, slot->bitmap);
    // An advance narrower than the cell is centred; the dots then stand at
    // their bearings from the pen and from the baseline.
    const int advance = roundedPixels(slot->advance.x);
    const int pen = advance > 0 && advance < kCellSize ? (kCellSize - advance) / 2 : 0;
    return placeInCell(bitmap, pen + slot->bitmap_left, f.baseline - slot->bitmap_top);
}

std::string FreeTypeFont::description() const
{
    const Face& f = *m_face;
    std::string what = std::string(f.face->family_name ? f.face->family_name : "unnamed font");
    if (f.face->style_name)
        what += std::string(" ") + f.face->style_name;
    if (f.outlines)
        return what + ", outlines rendered at " + std::to_string(f.pixels) + " px";
    return what + ", bitmap strike of " + std::to_string(f.pixels) + " px";
}

} // namespace quorvel::mkfont
