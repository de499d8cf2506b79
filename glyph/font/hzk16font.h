// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/font/fontfile.h"
#include "glyph/font/glyphfont.h"

#include <memory>

namespace quorvel {

/// The glyphs of HZK16.GBK: 16 x 16, one for each GBK double-byte code.
class Hzk16Font : public GlyphFont {
public:
    /// Takes a loaded font file.
    explicit Hzk16Font(std::shared_ptr<const FontData> data);

    GlyphSize glyphSize() const override { return { 16, 16 }; }
    bool glyph(char16_t character, std::span<std::uint8_t> out) const override;
    const std::uint8_t* keptGlyph(char16_t character) const override;
    std::string description() const override { return kFontFileName; }

    /// The font file's data.
    const FontData& data() const { return *m_data; }

private:
    std::shared_ptr<const FontData> m_data;
};

} // namespace quorvel
