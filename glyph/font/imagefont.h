// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/font/fontfile.h"
#include "glyph/font/glyphfont.h"
#include "glyph/font/imagekind.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quorvel {

/// A font image in memory. A GBK or GB2312 image gives the glyphs of the
/// characters that code page 936 writes in two bytes, at their codes' places;
/// an ASCII image those of the ASCII characters, at their byte values.
class ImageFont : public GlyphFont {
public:
    /// Takes exactly shape.fileBytes() bytes.
    ImageFont(ImageShape shape, std::vector<std::uint8_t> bytes, std::string description);
    /// Takes memory holding exactly shape.fileBytes() bytes (the file read whole).
    ImageFont(ImageShape shape, FontMemory bytes, std::string description);

    /// The image's kind and size.
    const ImageShape& shape() const { return m_shape; }
    /// The image's bytes.
    std::span<const std::uint8_t> bytes() const { return { m_bytes.get(), m_fileBytes }; }

    GlyphSize glyphSize() const override;
    bool glyph(char16_t character, std::span<std::uint8_t> out) const override;
    const std::uint8_t* keptGlyph(char16_t character) const override;
    bool keptGlyphs(std::u16string_view characters, std::span<const std::uint8_t*> out) const override;
    std::span<const std::uint8_t> keptIndices(
        std::u16string_view characters, std::span<std::uint16_t> out) const override;
    std::string description() const override;
    bool fileChanged() const override { return m_bytes.get_deleter().fileChanged(); }

private:
    // Calls put(i, index) with each character's glyph index, m_glyphCount where it has none.
    template <class Put> void eachIndex(std::u16string_view characters, Put put) const;

    ImageShape m_shape;
    FontMemory m_bytes;
    std::size_t m_fileBytes;
    std::size_t m_glyphBytes;
    std::uint32_t m_glyphCount;
    std::string m_description;
};

/// Outcome of loading a font image: the font, or why there is none.
struct ImageLoad {
    std::shared_ptr<const ImageFont> font;
    std::optional<FontFileError> error;

    /// True when the image was loaded.
    bool ok() const { return font != nullptr; }
};

/// Reads an open font file whole as an image when its length is exactly
/// that of an image of one of the kinds (of the given size, when there is
/// one); reads nothing more from a file of another length. The font's
/// description is the file's name.
ImageLoad loadImageFont(
    FontFile& file, std::optional<int> size = std::nullopt, std::span<const ImageKind> kinds = kImageKinds);
/// The same for the file at path, opened here.
ImageLoad loadImageFont(const std::filesystem::path& path, std::optional<int> size = std::nullopt,
    std::span<const ImageKind> kinds = kImageKinds);

/// For a length that fits no image (of the given size, when there is one):
/// the shapes it would fit, or the nearest right lengths among images of the
/// kinds that would serve (UTF-8, one line).
std::string imageLengthNote(
    std::uint64_t length, std::optional<int> size, std::span<const ImageKind> kinds = kImageKinds);

/// The image shapes of the kinds whose length is exactly length, of the
/// given size only when there is one.
std::vector<ImageShape> imageShapesFor(
    std::uint64_t length, std::optional<int> size, std::span<const ImageKind> kinds = kImageKinds);

} // namespace quorvel
