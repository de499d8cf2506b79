// SPDX-License-Identifier: GPL-3.0-or-later
#include "hexfont.h"

#include "glyph/text/textunits.h"

#include "cell.h"
#include "sourcefile.h"

#include "platform/process.h"

#include <cerrno>
#include <fstream>
#include <system_error>

namespace quorvel::render {
namespace {

constexpr int kHexHeight = 16;
// Unifont's glyphs stand on a baseline two rows above their bottom.
constexpr int kHexBaseline = 14;

} // namespace

HexFont HexFont::load(const std::filesystem::path& path, GlyphSize cell)
{
    checkSourceFile(path);
    const std::string name = process::utf8Path(path);
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw RenderError("cannot open " + name + ": " + std::generic_category().message(errno));
    HexFont font = parse(in, name, cell);
    if (in.bad())
        throw RenderError("cannot read " + name + ": " + std::generic_category().message(errno));
    return font;
}

HexFont HexFont::parse(std::istream& in, const std::string& name, GlyphSize cell)
{
    HexFont font;
    font.m_cell = cell;
    std::unordered_map<char32_t, long> lineOf;
    std::string line;
    long number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;
        auto fail = [&](const std::string& why) {
            throw RenderError(name + ":" + std::to_string(number) + ": " + why);
        };
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            fail("expected CODE:DOTS (hex code point, colon, 32 or 64 hex digits)");
        const std::string_view code(line.data(), colon);
        const std::string_view digits = std::string_view(line).substr(colon + 1);
        if (code.size() < 4 || code.size() > 6)
            fail("the code point \"" + std::string(code) + "\" is not 4 to 6 hex digits");
        char32_t cp = 0;
        for (char c : code) {
            const int v = text::hexDigitValue(c);
            if (v < 0)
                fail("the code point \"" + std::string(code) + "\" is not hexadecimal");
            cp = cp * 16 + static_cast<char32_t>(v);
        }
        if (cp > 0x10FFFF)
            fail("the code point " + std::string(code) + " is beyond U+10FFFF");
        if (digits.size() != 32 && digits.size() != 64)
            fail("expected 32 hex digits (8x16) or 64 (16x16), found " + std::to_string(digits.size())
                + " characters");
        if (!text::allHexDigits(digits))
            fail("the glyph data holds a character that is not a hex digit");
        const auto [it, fresh] = lineOf.emplace(cp, number);
        if (!fresh)
            fail("U+" + std::string(code) + " was already defined on line " + std::to_string(it->second));

        Rows rows;
        rows.narrow = digits.size() == 32;
        const std::size_t bytesPerRow = rows.narrow ? 1 : 2;
        for (std::size_t i = 0; i < digits.size() / 2; ++i) {
            const auto value = static_cast<std::uint8_t>(
                text::hexDigitValue(digits[2 * i]) * 16 + text::hexDigitValue(digits[2 * i + 1]));
            rows.bytes[(i / bytesPerRow) * 2 + i % bytesPerRow] = value;
        }
        font.m_glyphs.emplace(cp, rows);
        if (rows.narrow)
            ++font.m_narrow;
    }
    return font;
}

Drawn HexFont::draw(char32_t character, std::span<std::uint8_t> out)
{
    const auto it = m_glyphs.find(character);
    m_last = { m_cell.width, 0 };
    if (it == m_glyphs.end()) {
        std::fill(out.begin(), out.end(), std::uint8_t { 0 });
        return Drawn::Missing;
    }
    const Rows& rows = it->second;
    const int width = rows.narrow ? 8 : 16;
    Bitmap bitmap(width, kHexHeight);
    for (int y = 0; y < kHexHeight; ++y)
        for (int x = 0; x < width; ++x)
            if (rows.bytes[static_cast<std::size_t>(2 * y + x / 8)] & (0x80 >> (x % 8)))
                bitmap.set(x, y);
    // Centred: Unifont's 8-wide glyphs stand in columns 4 to 11 of a 16-dot cell.
    m_lost = placeInCell(bitmap, (m_cell.width - width) / 2, (m_cell.height - kHexHeight) / 2, m_cell, out);
    // Unifont's glyphs fill their width: they advance by it.
    m_last = { width, (m_cell.width - width) / 2 };
    return Drawn::Glyph;
}

int HexFont::baseline() const
{
    // Centred in the cell's rows as draw() places them.
    return (m_cell.height - kHexHeight) / 2 + kHexBaseline;
}

std::string HexFont::description() const
{
    std::string what = "Unifont .hex, " + std::to_string(m_glyphs.size()) + " glyphs ("
        + std::to_string(m_narrow) + " of them 8 wide, centred)";
    if (m_cell.height != kHexHeight)
        what += ", 16 dots high in " + std::to_string(m_cell.height) + "-dot cells, unscaled";
    return what;
}

} // namespace quorvel::render
