// SPDX-License-Identifier: GPL-3.0-or-later
#include "testbdf.h"

#include <cstdio>

namespace quorvel::test {

bool cellPatternDot(char32_t character, int x, int y)
{
    // The frame makes each edge lit; inside, a pattern that depends on the character.
    if (x == 0 || y == 0)
        return true;
    const auto c = static_cast<unsigned>(character);
    return ((x * 7u + y * 3u + c) % 5u) < 2u || (((c >> (x % 8)) & 1u) != 0 && y % 3 == 0);
}

std::vector<std::uint8_t> cellPatternGlyph(char32_t character, GlyphSize size)
{
    std::vector<std::uint8_t> out(size.imageBytes(), 0);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            if (cellPatternDot(character, x, y))
                out[static_cast<std::size_t>(y) * size.rowBytes() + x / 8]
                    |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    return out;
}

std::string cellFillingBdf(GlyphSize size, const std::vector<char32_t>& characters)
{
    const int n = size.height, w = size.width;
    const int ascent = n - n / 4, descent = n / 4;
    std::string s = "STARTFONT 2.1\nFONT -quorvel-cell-medium-r-normal--" + std::to_string(n) + "-"
        + std::to_string(n * 10) + "-75-75-c-" + std::to_string(w * 10) + "-iso10646-1\n";
    s += "SIZE " + std::to_string(n) + " 75 75\n";
    s += "FONTBOUNDINGBOX " + std::to_string(w) + " " + std::to_string(n) + " 0 -" + std::to_string(descent)
        + "\n";
    s += "STARTPROPERTIES 5\nPIXEL_SIZE " + std::to_string(n) + "\nFONT_ASCENT " + std::to_string(ascent)
        + "\nFONT_DESCENT " + std::to_string(descent)
        + "\nCHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\nENDPROPERTIES\n";
    s += "CHARS " + std::to_string(characters.size()) + "\n";
    const int rowBytes = (w + 7) / 8;
    for (char32_t c : characters) {
        char name[32];
        std::snprintf(name, sizeof name, "u%04X", static_cast<unsigned>(c));
        s += std::string("STARTCHAR ") + name + "\nENCODING " + std::to_string(static_cast<unsigned>(c))
            + "\nSWIDTH 1000 0\nDWIDTH " + std::to_string(w) + " 0\nBBX " + std::to_string(w) + " "
            + std::to_string(n) + " 0 -" + std::to_string(descent) + "\nBITMAP\n";
        for (int y = 0; y < n; ++y) {
            for (int b = 0; b < rowBytes; ++b) {
                unsigned byte = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    const int x = b * 8 + bit;
                    if (x < w && cellPatternDot(c, x, y))
                        byte |= 0x80u >> bit;
                }
                char hex[4];
                std::snprintf(hex, sizeof hex, "%02X", byte);
                s += hex;
            }
            s += "\n";
        }
        s += "ENDCHAR\n";
    }
    return s + "ENDFONT\n";
}

std::string bitmaplessBdf(const std::string& sizeTail)
{
    return "STARTFONT 2.1\nFONT x\nSIZE 16 75 75" + sizeTail
        + "\nFONTBOUNDINGBOX 16 16 0 -2\nSTARTPROPERTIES 2\nCHARSET_REGISTRY \"ISO10646\"\n"
          "CHARSET_ENCODING \"1\"\nENDPROPERTIES\nCHARS 1\nSTARTCHAR u4E02\nENCODING 19970\n"
          "DWIDTH 16 0\nBBX 1 6 0 0\nENDCHAR\nENDFONT\n";
}

} // namespace quorvel::test
