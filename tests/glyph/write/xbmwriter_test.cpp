// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/run/glyphrun.h"
#include "glyph/write/format.h"
#include "glyph/write/outputsink.h"
#include "testfont.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace quorvel;

// The glyph bytes of X bitmap NAME, read back as font-image rows (the
// leftmost dot in bit 7), after checking its two defines; empty when the
// text does not hold it as the X bitmap tool writes it.
std::vector<std::uint8_t> xbmRows(const std::string& text, const std::string& name, GlyphSize size)
{
    const std::string opening = "#define " + name + "_width " + std::to_string(size.width) + "\n#define "
        + name + "_height " + std::to_string(size.height) + "\nstatic unsigned char " + name
        + "_bits[] = {\n";
    const std::size_t start = text.find(opening);
    if (start == std::string::npos)
        return {};
    const std::size_t end = text.find(" };\n", start);
    std::vector<std::uint8_t> rows;
    for (std::size_t at = text.find("0x", start + opening.size()); at < end; at = text.find("0x", at + 4)) {
        unsigned v = std::stoul(text.substr(at + 2, 2), nullptr, 16);
        unsigned turned = 0;
        for (int b = 0; b < 8; ++b)
            turned |= (v >> b & 1u) << (7 - b);
        rows.push_back(static_cast<std::uint8_t>(turned));
    }
    return rows;
}

// Every bitmap of a run is written under its own name, NAME_i (NAME alone
// for one), whatever the length of NAME, and holds the glyph's dots.
TEST(XbmWriter, EachBitmapUnderItsNameWithItsDots)
{
    const auto font = test::windowFont(test::testFontBytes());
    const std::string longName(100, 'n');
    for (const std::u16string chars : { u"汉", u"汉字啊丂\u3000" })
        for (const std::string& name : { std::string("hz"), std::string("a"), longName }) {
            SCOPED_TRACE(name.size());
            const GlyphRun run(*font, chars);
            FormatOptions options;
            options.format = Format::Xbm;
            options.name = name;
            OutputSink sink;
            ASSERT_TRUE(writeFormat(run, options, sink));
            const std::string& text = sink.collected();
            for (std::size_t i = 0; i < run.size(); ++i) {
                const std::string own = run.size() == 1 ? name : name + "_" + std::to_string(i);
                const std::span<const std::uint8_t> glyph = run.glyph(i);
                EXPECT_EQ(xbmRows(text, own, run.glyphSize()),
                    std::vector<std::uint8_t>(glyph.begin(), glyph.end()))
                    << own;
            }
            EXPECT_EQ(text.find(name + "_" + std::to_string(run.size()) + "_"), std::string::npos);
        }
}

} // namespace
