// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/font/imagekind.h"

#include "glyph/font/glyphindex.h"
#include "glyph/text/textunits.h"

#include <cctype>
#include <iterator>

namespace quorvel {
namespace {

// What each kind is: its name, its glyphs and their width.
struct KindRow {
    ImageKind kind;
    std::string_view name;
    std::uint32_t glyphs;
    bool halfWidth;
};
constexpr KindRow kKindRows[] = {
    { ImageKind::Gbk, "GBK", kGbkGlyphs, false },
    { ImageKind::Gb2312, "GB2312", kGb2312Glyphs, false },
    { ImageKind::Ascii, "ASCII", 256, true },
};
static_assert(std::size(kKindRows) == std::size(kImageKinds));

constexpr const KindRow& rowOf(ImageKind kind)
{
    return kKindRows[static_cast<std::size_t>(kind)];
}
static_assert(rowOf(ImageKind::Gbk).kind == ImageKind::Gbk
    && rowOf(ImageKind::Gb2312).kind == ImageKind::Gb2312
    && rowOf(ImageKind::Ascii).kind == ImageKind::Ascii);

// A GB2312 image is the first GBK region alone.
constexpr const GbkRegion& gb2312Region()
{
    return kGbkRegions[0];
}

std::string hex(int byte)
{
    return { '0', 'x', text::kHexDigits[byte >> 4 & 0xF], text::kHexDigits[byte & 0xF] };
}

std::string upper(std::string_view s)
{
    std::string u(s);
    for (char& c : u)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// The C test that a (lead, trail) pair lies in the region, and the glyph index it has there.
std::string regionReturn(const GbkRegion& r, const std::string& bytesMacro)
{
    std::string test = "    if (lead >= " + hex(r.leadFirst) + " && lead <= " + hex(r.leadLast)
        + " && trail >= " + hex(r.trailFirst) + " && trail <= " + hex(r.trailLast);
    std::string column = "(trail - " + hex(r.trailFirst) + ")";
    if (r.skips7F()) {
        test += " && trail != 0x7F";
        column += " - (trail > 0x7F)";
    }
    const std::string first = r.first == 0 ? std::string() : std::to_string(r.first) + "UL + ";
    return test + ")\n        return (" + first + "(lead - " + hex(r.leadFirst) + ") * "
        + std::to_string(r.width()) + "UL + " + column + ") * " + bytesMacro + ";\n";
}

} // namespace

std::string_view imageKindName(ImageKind kind)
{
    return rowOf(kind).name;
}

std::string shapeName(const ImageShape& shape)
{
    return std::to_string(shape.size) + "-dot " + std::string(imageKindName(shape.kind)) + " image";
}

GlyphSize ImageShape::glyphSize() const
{
    return rowOf(kind).halfWidth ? halfWidth(size) : fullWidth(size);
}

std::uint32_t ImageShape::glyphCount() const
{
    return rowOf(kind).glyphs;
}

std::uint64_t ImageShape::fileBytes() const
{
    return std::uint64_t { glyphCount() } * glyphSize().imageBytes();
}

std::optional<std::uint32_t> ImageShape::indexOf(std::uint16_t code) const
{
    if (kind == ImageKind::Ascii) {
        if (code >= glyphCount())
            return std::nullopt;
        return code;
    }
    const int index = glyphIndex(code);
    if (index < 0 || static_cast<std::uint32_t>(index) >= glyphCount())
        return std::nullopt;
    return static_cast<std::uint32_t>(index);
}

std::uint16_t ImageShape::codeAt(std::uint32_t index) const
{
    if (index >= glyphCount())
        return 0;
    if (kind == ImageKind::Ascii)
        return static_cast<std::uint16_t>(index);
    return gbkAtGlyph(static_cast<int>(index));
}

std::vector<ImageShape> shapesOfLength(std::uint64_t length)
{
    std::vector<ImageShape> shapes;
    for (ImageKind kind : kImageKinds) {
        for (int n = kMinGlyphHeight; n <= kMaxGlyphHeight; ++n) {
            const ImageShape shape { kind, n };
            if (shape.fileBytes() == length) {
                shapes.push_back(shape);
                break;
            }
        }
    }
    return shapes;
}

std::string addressHeader(const ImageShape& shape, std::string_view name)
{
    return addressHeader(shape, name, shape.glyphSize().imageBytes(), {});
}

std::string addressHeader(
    const ImageShape& shape, std::string_view name, std::size_t glyphBytes, std::string_view layoutWords)
{
    const std::string id(name);
    const std::string macro = upper(name);
    const GlyphSize size = shape.glyphSize();
    const std::string bytesMacro = macro + "_BYTES";

    const std::string glyphs = text::grouped(shape.glyphCount()) + " glyphs of " + std::to_string(size.width)
        + " x " + std::to_string(size.height) + " dots, each ";
    std::string h = "/* " + id + ": where each glyph lies in a " + shapeName(shape) + " of "
        + text::grouped(std::uint64_t { shape.glyphCount() } * glyphBytes) + " bytes:\n   " + glyphs
        + (layoutWords.empty() ? std::to_string(size.height) + " rows of " + std::to_string(size.rowBytes())
                    + (size.rowBytes() == 1 ? " byte" : " bytes") + ", the leftmost dot in bit 7"
                               : std::to_string(glyphBytes) + " bytes in " + std::string(layoutWords))
        + ". */\n"
          "#ifndef "
        + macro + "_IMAGE_H\n#define " + macro + "_IMAGE_H\n\n";
    h += "#define " + macro + "_WIDTH " + std::to_string(size.width) + "\n";
    h += "#define " + macro + "_HEIGHT " + std::to_string(size.height) + "\n";
    h += "#define " + bytesMacro + " " + std::to_string(glyphBytes) + "\n";
    h += "#define " + macro + "_COUNT " + std::to_string(shape.glyphCount()) + "\n";
    h += "#define " + macro + "_NO_GLYPH 0xFFFFFFFFUL\n\n";

    // Not every file that includes the header looks glyphs up.
    const std::string unused = "#ifdef __GNUC__\n__attribute__((__unused__))\n#endif\n";
    if (shape.kind == ImageKind::Ascii) {
        h += "/* The byte offset of the glyph of a character code in the image. */\n" + unused
            + "static unsigned long " + id
            + "_offset(unsigned char code)\n{\n    return code * (unsigned long)" + bytesMacro + ";\n}\n";
    } else {
        const std::string bytes = "(unsigned long)" + bytesMacro;
        h += "/* The byte offset of the glyph of GBK code lead, trail in the image, or\n   " + macro
            + "_NO_GLYPH when the image has no place for it. */\n" + unused + "static unsigned long " + id
            + "_offset(unsigned char lead, unsigned char trail)\n{\n";
        if (shape.kind == ImageKind::Gb2312)
            h += regionReturn(gb2312Region(), bytes);
        else
            for (const GbkRegion& r : gbkRegions())
                h += regionReturn(r, bytes);
        h += "    return " + macro + "_NO_GLYPH;\n}\n";
    }
    h += "\n#endif\n";
    return h;
}

} // namespace quorvel
