// SPDX-License-Identifier: GPL-3.0-or-later
#include "freetypefont.h"

#include "glyph/font/fontsignature.h"

#include "cell.h"
#include "fterrorwords.h"
#include "sourcefile.h"

#include "platform/process.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace quorvel::render {

namespace {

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
// from half intensity up. A glyph whose bitmap has no bytes (a BDF glyph with
// a bounding box but no BITMAP rows) is blank.
Bitmap toBitmap(FT_Library library, const FT_Bitmap& source)
{
    Bitmap out(static_cast<int>(source.width), static_cast<int>(source.rows));
    if (!source.buffer || source.width == 0 || source.rows == 0)
        return out;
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

struct Library {
    FT_Library library = nullptr;
    Library()
    {
        if (FT_Error e = FT_Init_FreeType(&library))
            throw RenderError("cannot start FreeType: " + freeTypeErrorWords(e));
    }
    ~Library() { FT_Done_FreeType(library); }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
};

#ifdef _WIN32
// FreeType opens a file by its narrow name, which on Windows is in the ANSI
// code page and cannot name every path (Chinese ones on most systems); so
// there the file is opened by its wide name and handed over as a stream.
struct WideFileStream {
    FT_StreamRec rec {};
    std::FILE* file = nullptr;
};

unsigned long readWideFile(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count)
{
    auto* file = static_cast<std::FILE*>(stream->descriptor.pointer);
    const bool sought = ::_fseeki64(file, static_cast<long long>(offset), SEEK_SET) == 0;
    // A count of 0 asks for a seek alone, and 0 then means success.
    if (count == 0)
        return sought ? 0 : 1;
    return sought ? static_cast<unsigned long>(std::fread(buffer, 1, count, file)) : 0;
}

// FreeType calls this when the face is done with, and also when opening it failed.
void closeWideFile(FT_Stream stream)
{
    auto* owner = reinterpret_cast<WideFileStream*>(stream);
    std::fclose(owner->file);
    delete owner;
}

FT_Error openFace(FT_Library library, const std::filesystem::path& path, FT_Long index, FT_Face* face)
{
    std::FILE* file = ::_wfopen(path.c_str(), L"rb");
    if (!file)
        return FT_Err_Cannot_Open_Resource;
    long long size = -1;
    if (::_fseeki64(file, 0, SEEK_END) == 0)
        size = ::_ftelli64(file);
    if (size < 0 || static_cast<unsigned long long>(size) > ~0UL) {
        std::fclose(file);
        return FT_Err_Cannot_Open_Stream;
    }
    auto* owner = new WideFileStream;
    owner->file = file;
    owner->rec.size = static_cast<unsigned long>(size);
    owner->rec.descriptor.pointer = file;
    owner->rec.read = readWideFile;
    owner->rec.close = closeWideFile;
    FT_Open_Args args {};
    args.flags = FT_OPEN_STREAM;
    args.stream = &owner->rec;
    return FT_Open_Face(library, &args, index, face);
}

#else
FT_Error openFace(FT_Library library, const std::filesystem::path& path, FT_Long index, FT_Face* face)
{
    return FT_New_Face(library, path.c_str(), index, face);
}
#endif

// How many faces the file holds, for the report of a face number beyond them:
// FreeType counts them when asked for face -1.
std::string facesNote(FT_Library library, const std::filesystem::path& path, FT_Stream memory)
{
    FT_Face probe = nullptr;
    const FT_Error e = memory && memory->base
        ? FT_New_Memory_Face(library, memory->base, static_cast<FT_Long>(memory->size), -1, &probe)
        : openFace(library, path, -1, &probe);
    if (e || !probe)
        return {};
    const long faces = probe->num_faces;
    FT_Done_Face(probe);
    if (faces == 1)
        return " (it has one face, number 0)";
    return " (it has " + std::to_string(faces) + " faces, numbers 0 to " + std::to_string(faces - 1) + ")";
}

// The row of the baseline, one for every glyph of the font. Drawn outlines
// whose OS/2 ascender and descender span the em, as CJK fonts' ideographic em
// box does, have the em centred in the cell, its baseline where the font puts
// it: an em of 20 px from AR PL UMing stands on row 18 (17.6 rounded), where
// its rounded line metrics (18 + 4 px) would give 17 and push the tops of a
// tenth of its hanzi out of the cell. Otherwise the font's line (ascent above
// the baseline plus descent below it) is centred in the cell's rows.
int placeBaseline(FT_Face face, bool outlines, int pixels, int rows)
{
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (outlines && os2 && os2->version != 0xFFFF && os2->sTypoAscender > 0
        && os2->sTypoAscender - os2->sTypoDescender == face->units_per_EM) {
        const long em = face->units_per_EM;
        const long above = (2L * os2->sTypoAscender * pixels + em) / (2 * em);
        return (rows - pixels) / 2 + static_cast<int>(above);
    }
    int ascent = roundedPixels(face->size->metrics.ascender);
    int descent = -roundedPixels(face->size->metrics.descender);
    if (ascent <= 0 && descent <= 0) {
        ascent = pixels * 7 / 8;
        descent = pixels - ascent;
    }
    return (rows - (ascent + descent)) / 2 + ascent;
}

} // namespace

struct FreeTypeFont::Face {
    Library lib;
    FT_Face face = nullptr;
    std::filesystem::path path;
    int faceIndex = 0;
    GlyphSize cell;
    bool outlines = false;
    int pixels = 0; // size of the strike or of the rendering
    int baseline = 0; // row of the baseline in the cell, counted from the top
    GlyphMetrics last; // of the glyph drawn last
    std::string failure; // why the last glyph failed
    int lost = 0; // lit dots of the last glyph outside the cell

    ~Face()
    {
        if (face)
            FT_Done_Face(face);
    }
};

FreeTypeFont::FreeTypeFont(const std::filesystem::path& path, GlyphSize cell, int faceIndex)
    : FreeTypeFont(path, cell, faceIndex, nullptr)
{
}

FreeTypeFont::FreeTypeFont(
    const std::filesystem::path& path, GlyphSize cell, int faceIndex, const Face* sameBytes)
    : m_face(std::make_unique<Face>())
{
    // A second face over the bytes the first already holds (FreeType's map of
    // the file) rather than a second map: the file is in memory once.
    const FT_Stream stream = sameBytes ? sameBytes->face->stream : nullptr;
    if (!stream || !stream->base)
        checkSourceFile(path);
    const std::string name = process::utf8Path(path);
    Face& f = *m_face;
    f.path = path;
    f.faceIndex = faceIndex;
    f.cell = cell;
    const int pixelSize = cell.height;
    const FT_Error opened = stream && stream->base ? FT_New_Memory_Face(f.lib.library, stream->base,
                                static_cast<FT_Long>(stream->size), faceIndex, &f.face)
                                                   : openFace(f.lib.library, path, faceIndex, &f.face);
    if (FT_Error e = opened) {
        f.face = nullptr;
        if (e == FT_Err_Unknown_File_Format) {
            if (const char* kind = fontSignature(readFileStart(path, 16)))
                throw RenderError(name + ": starts as " + kind
                    + " but FreeType cannot read it: the file is damaged or cut short");
            throw RenderError(name + ": not a font file that FreeType can read, nor a Unifont .hex file");
        }
        if (e == FT_Err_Invalid_Argument && faceIndex > 0)
            throw RenderError(name + ": has no face number " + std::to_string(faceIndex)
                + facesNote(f.lib.library, path, stream));
        throw RenderError(name + ": cannot open the font: " + freeTypeErrorWords(e));
    }
    if (FT_Select_Charmap(f.face, FT_ENCODING_UNICODE) != 0)
        throw RenderError(name + ": the font has no Unicode character map");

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
            throw RenderError(name + ": cannot select its bitmap strike: " + freeTypeErrorWords(e));
        f.pixels = strikePixels(f.face->available_sizes[best]);
    } else if (FT_IS_SCALABLE(f.face)) {
        if (FT_Error e = FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(pixelSize)))
            throw RenderError(name + ": cannot scale the font to " + std::to_string(pixelSize)
                + " px: " + freeTypeErrorWords(e));
        f.outlines = true;
        f.pixels = pixelSize;
    } else {
        throw RenderError(name + ": the font has neither bitmaps nor outlines");
    }

    f.baseline = placeBaseline(f.face, f.outlines, f.pixels, cell.height);
}

FreeTypeFont::~FreeTypeFont() = default;

GlyphSize FreeTypeFont::cell() const
{
    return m_face->cell;
}

GlyphMetrics FreeTypeFont::metrics() const
{
    return m_face->last;
}

int FreeTypeFont::baseline() const
{
    return m_face->baseline;
}

Drawn FreeTypeFont::draw(char32_t character, std::span<std::uint8_t> out)
{
    Face& f = *m_face;
    std::fill(out.begin(), out.end(), std::uint8_t { 0 });
    f.last = { f.cell.width, 0 };
    const FT_UInt index = FT_Get_Char_Index(f.face, character);
    if (index == 0)
        return Drawn::Missing;
    FT_Int32 flags = FT_LOAD_RENDER;
    if (f.outlines)
        flags |= FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME;
    if (FT_Error e = FT_Load_Glyph(f.face, index, flags)) {
        f.failure = "cannot load its glyph: " + freeTypeErrorWords(e);
        return Drawn::Failed;
    }
    const FT_GlyphSlot slot = f.face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP) {
        if (FT_Error e = FT_Render_Glyph(slot, FT_RENDER_MODE_MONO)) {
            f.failure = "cannot render its glyph: " + freeTypeErrorWords(e);
            return Drawn::Failed;
        }
    }

    const Bitmap bitmap = toBitmap(f.lib.library, slot->bitmap);
    // An advance narrower than the cell is centred; the dots then stand at
    // their bearings from the pen and from the baseline.
    const int advance = roundedPixels(slot->advance.x);
    const int pen = advance > 0 && advance < f.cell.width ? (f.cell.width - advance) / 2 : 0;
    f.lost = placeInCell(bitmap, pen + slot->bitmap_left, f.baseline - slot->bitmap_top, f.cell, out);
    f.last = { advance, pen };
    return Drawn::Glyph;
}

int FreeTypeFont::lostDots() const
{
    return m_face->lost;
}

std::string FreeTypeFont::failure() const
{
    return m_face->failure;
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

std::unique_ptr<GlyphSource> FreeTypeFont::another() const
{
    // Bitmap strikes are copied, not rendered: quick enough on one thread.
    if (!m_face->outlines)
        return nullptr;
    try {
        return std::unique_ptr<GlyphSource>(
            new FreeTypeFont(m_face->path, m_face->cell, m_face->faceIndex, m_face.get()));
    } catch (const RenderError&) {
        return nullptr;
    }
}

bool freeTypeOpens(const std::filesystem::path& path)
{
    if (readFileStart(path, 1).empty())
        return false;
    try {
        Library lib;
        FT_Face face = nullptr;
        // Face index -1 only tests whether a driver recognises the format.
        if (openFace(lib.library, path, -1, &face) != 0)
            return false;
        FT_Done_Face(face);
        return true;
    } catch (const RenderError&) {
        return false;
    }
}

} // namespace quorvel::render
