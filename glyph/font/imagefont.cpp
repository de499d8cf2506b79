// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/font/imagefont.h"

#include "glyph/font/glyphindex.h"
#include "glyph/text/textunits.h"
#include "platform/cp936.h"
#include "platform/process.h"

#include <algorithm>
#include <stdexcept>

namespace quorvel {
namespace {

std::string lengthOf(const ImageShape& shape)
{
    return text::grouped(shape.fileBytes()) + " bytes (" + shapeName(shape) + ")";
}

} // namespace

ImageFont::ImageFont(ImageShape shape, std::vector<std::uint8_t> bytes, std::string description)
    : ImageFont(shape, fontMemory(bytes.size()), std::move(description))
{
    std::copy(bytes.begin(), bytes.end(), m_bytes.get());
}

ImageFont::ImageFont(ImageShape shape, FontMemory bytes, std::string description)
    : m_shape(shape)
    , m_bytes(std::move(bytes))
    , m_fileBytes(m_bytes.get_deleter().bytes)
    , m_glyphBytes(shape.glyphSize().imageBytes())
    , m_glyphCount(shape.glyphCount())
    , m_description(std::move(description))
{
    if (m_fileBytes != m_shape.fileBytes())
        throw std::invalid_argument("a font image must be as long as its shape says");
}

GlyphSize ImageFont::glyphSize() const
{
    return m_shape.glyphSize();
}

template <class Put> void ImageFont::eachIndex(std::u16string_view characters, Put put) const
{
    // The loop every glyph of a run goes through: the code page's table
    // read in place and the index worked out inline.
    if (m_shape.kind == ImageKind::Ascii) {
        for (std::size_t i = 0; i < characters.size(); ++i)
            put(i, characters[i] < 0x80 && characters[i] < m_glyphCount ? characters[i] : m_glyphCount);
        return;
    }
    // A unit the code page writes in one byte (ASCII, the euro sign) has no
    // double-byte code, 0 in the table, and 0 is no glyph's code: so each
    // index is found without a branch.
    const std::array<std::uint16_t, 65536>& codes = cp936::unitCodes();
    for (std::size_t i = 0; i < characters.size(); ++i) {
        // glyphIndex's -1 is beyond every count too.
        const auto index = static_cast<std::uint32_t>(glyphIndex(codes[characters[i]]));
        put(i, index < m_glyphCount ? index : m_glyphCount);
    }
}

bool ImageFont::keptGlyphs(std::u16string_view characters, std::span<const std::uint8_t*> out) const
{
    eachIndex(characters, [&](std::size_t i, std::uint32_t index) {
        out[i] = index < m_glyphCount ? m_bytes.get() + static_cast<std::size_t>(index) * m_glyphBytes
                                      : kClearGlyph.data();
    });
    return true;
}

std::span<const std::uint8_t> ImageFont::keptIndices(
    std::u16string_view characters, std::span<std::uint16_t> out) const
{
    if (m_glyphCount >= 0xFFFF)
        return {};
    eachIndex(
        characters, [&](std::size_t i, std::uint32_t index) { out[i] = static_cast<std::uint16_t>(index); });
    return { m_bytes.get(), static_cast<std::size_t>(m_glyphCount) * m_glyphBytes };
}

const std::uint8_t* ImageFont::keptGlyph(char16_t character) const
{
    // The lookup every glyph of a run goes through once: the index straight
    // from the code, without the optional of ImageShape::indexOf.
    std::uint32_t index = m_glyphCount;
    if (m_shape.kind == ImageKind::Ascii) {
        if (character < 0x80)
            index = character;
    } else if (const std::int16_t code = cp936::code(character); cp936::isDoubleByte(code)) {
        index = static_cast<std::uint32_t>(glyphIndex(static_cast<std::uint16_t>(code)));
    }
    // glyphIndex's -1 is beyond every count too.
    if (index >= m_glyphCount)
        return kClearGlyph.data();
    return m_bytes.get() + static_cast<std::size_t>(index) * m_glyphBytes;
}

bool ImageFont::glyph(char16_t character, std::span<std::uint8_t> out) const
{
    const std::uint8_t* kept = keptGlyph(character);
    std::copy_n(kept, m_glyphBytes, out.begin());
    return kept != kClearGlyph.data();
}

std::string ImageFont::description() const
{
    return m_description;
}

std::vector<ImageShape> imageShapesFor(
    std::uint64_t length, std::optional<int> size, std::span<const ImageKind> kinds)
{
    std::vector<ImageShape> shapes = shapesOfLength(length);
    std::erase_if(shapes, [&](const ImageShape& s) {
        return (size && s.size != *size) || std::find(kinds.begin(), kinds.end(), s.kind) == kinds.end();
    });
    return shapes;
}

std::string imageLengthNote(
    std::uint64_t fileLength, std::optional<int> size, std::span<const ImageKind> kinds)
{
    const std::string length = text::grouped(fileLength) + " bytes";
    if (const auto fits = shapesOfLength(fileLength); !fits.empty()) {
        std::string note = "its " + length + " make a " + shapeName(fits.front());
        if (size)
            note += ", not one of " + std::to_string(*size) + " dots";
        return note;
    }
    // The nearest right lengths on either side, among the sizes allowed.
    std::optional<ImageShape> below, above;
    for (ImageKind kind : kinds) {
        for (int n = size.value_or(kMinGlyphHeight); n <= size.value_or(kMaxGlyphHeight); ++n) {
            const ImageShape shape { kind, n };
            if (shape.fileBytes() < fileLength && (!below || shape.fileBytes() > below->fileBytes()))
                below = shape;
            if (shape.fileBytes() > fileLength && (!above || shape.fileBytes() < above->fileBytes()))
                above = shape;
        }
    }
    std::string note = "its " + length + " fit no font image";
    if (size)
        note += " of " + std::to_string(*size) + " dots";
    const auto count = [](ImageKind kind) { return text::grouped(ImageShape { kind }.glyphCount()); };
    note += " (GBK: " + count(ImageKind::Gbk) + " glyphs of N x N dots, GB2312: " + count(ImageKind::Gb2312)
        + ", ASCII: " + count(ImageKind::Ascii) + " of ceil(N/2) x N, N from "
        + std::to_string(kMinGlyphHeight) + " to " + std::to_string(kMaxGlyphHeight) + "); nearest: ";
    if (below)
        note += lengthOf(*below) + (above ? " and " : "");
    if (above)
        note += lengthOf(*above);
    return note;
}

ImageLoad loadImageFont(FontFile& file, std::optional<int> size, std::span<const ImageKind> kinds)
{
    ImageLoad r;
    const std::vector<ImageShape> shapes
        = file.error() ? std::vector<ImageShape> {} : imageShapesFor(file.length(), size, kinds);
    if (shapes.empty())
        file.refuseLength();
    else if (FontMemory bytes = file.readWhole())
        r.font = std::make_shared<const ImageFont>(
            shapes.front(), std::move(bytes), process::utf8Path(file.path().filename()));
    if (!r.font)
        r.error = *file.error();
    return r;
}

ImageLoad loadImageFont(
    const std::filesystem::path& path, std::optional<int> size, std::span<const ImageKind> kinds)
{
    FontFile file(path);
    return loadImageFont(file, size, kinds);
}

} // namespace quorvel
