// SPDX-License-Identifier: GPL-3.0-or-later
#include "hexfont.h"

#include "cell.h"

#include <fstream>
#include <unordered_map>

namespace quorvel::mkfont {
namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Unifont's narrow glyphs are 8x16; they are centred in the 16-wide cell.
Glyph hexGlyph(std::string_view digits)
{
    const int width = digits.size() == 32 ? 8 : 16;
    Bitmap bitmap(width, kCellSize);
    const int digitsPerRow = width / 4;
    for (int y = 0; y < kCellSize; ++y)
        for (int d = 0; d < digitsPerRow; ++d) {
            const int nibble = hexValue(digits[y * digitsPerRow + d]);
            for (int b = 0; b < 4; ++b)
                if (nibble & (8 >> b))
                    bitmap.set(d * 4 + b, y);
        }
    return placeInCell(bitmap, (kCellSize - width) / 2, 0);
}

} // namespace

HexFont HexFont::load(const std::filesystem::path& path)
{
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        throw SourceError(path.string() + ": no such file");
    if (std::filesystem::is_directory(path, ec))
        throw SourceError(path.string() + ": is a directory, not a font file");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw SourceError(path.string() + ": cannot open the file");
    HexFont font = parse(in, path.string());
    if (in.bad())
        throw SourceError(path.string() + ": read error");
    return font;
}

HexFont HexFont::parse(std::istream& in, const std::string& name)
{
    HexFont font;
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
            throw SourceError(name + ":" + std::to_string(number) + ": " + why);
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
            const int v = hexValue(c);
            if (v < 0)
                fail("the code point \"" + std::string(code) + "\" is not hexadecimal");
            cp = cp * 16 + static_cast<char32_t>(v);
        }
        if (cp > 0x10FFFF)
            fail("the code point " + std::string(code) + " is beyond U+10FFFF");
        if (digits.size() != 32 && digits.size() != 64)
            fail("expected 32 hex digits (8x16) or 64 (16x16), found " + std::to_string(digits.size())
                + " characters");
        for (char c : digits)
            if (hexValue(c) < 0)
                fail("the glyph data holds a character that is not a hex digit");
        const auto [it, fresh] = lineOf.emplace(cp, number);
        if (!fresh)
            fail("U+" + std::string(code) + " was already defined on line " + std::to_string(it->second));
        font.m_glyphs.emplace(cp, hexGlyph(digits));
        if (digits.size() == 32)
            ++font.m_narrow;
    }
    return font;
}

std::optional<Glyph> HexFont::glyph(char32_t character)
{
    const auto it = m_glyphs.find(character);
    if (it == m_glyphs.end())
        return std::nullopt;
    return it->second;
}

std::string HexFont::description() const
{
    return "Unifont .hex, " + std::to_string(m_glyphs.size()) + " glyphs (" + std::to_string(m_narrow)
        + " of them 8 wide, centred)";
}

} // namespace quorvel::mkfont
