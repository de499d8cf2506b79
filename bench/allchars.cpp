// SPDX-License-Identifier: GPL-3.0-or-later
// Writes, as UTF-8, every character that GBK assigns a double-byte code to,
// in glyph order: the input for timing quorvel-cli on the whole character set.
// With a count, writes that many characters, starting over after the last.
#include "glyph/font/glyph.h"
#include "glyph/font/glyphindex.h"
#include "glyph/text/textunits.h"
#include "platform/cp936.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    using namespace quorvel;
    std::u16string chars;
    for (int g = 0; g < kGbkGlyphs; ++g) {
        const char16_t c = cp936::character(gbkAtGlyph(g));
        // Positions GBK leaves unassigned stand for private-use characters.
        if (c != 0 && !(c >= 0xE000 && c <= 0xF8FF))
            chars.push_back(c);
    }
    if (argc > 1) {
        const std::size_t count = std::strtoul(argv[1], nullptr, 10);
        std::u16string repeated;
        for (std::size_t i = 0; i < count; ++i)
            repeated.push_back(chars[i % chars.size()]);
        chars = repeated;
    }
    const std::string out = text::toUtf8(chars);
    std::fprintf(stderr, "%zu characters\n", chars.size());
    return std::fwrite(out.data(), 1, out.size(), stdout) == out.size() ? 0 : 1;
}
