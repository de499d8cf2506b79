// SPDX-License-Identifier: GPL-3.0-or-later
// Texts built a slice at a time, as quorvel-cli writes them: the slices must
// join to exactly the whole text, in UTF-8 and in code page 936, and a failed
// write must stop the output with an error.
#include "app/cli/cli.h"
#include "app/window/generator.h"
#include "glyph/font/glyphindex.h"
#include "glyph/font/imagefont.h"
#include "glyph/text/textunits.h"
#include "glyph/write/codelist.h"
#include "glyph/write/glyphtext.h"
#include "paneltext.h"
#include "platform/cp936.h"
#include "testfont.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace quorvel;

std::shared_ptr<const ImageFont> numberedFont()
{
    std::vector<std::uint8_t> bytes(ImageShape {}.fileBytes());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 131 + (i >> 8));
    return test::windowFont(std::move(bytes));
}

// Double-byte characters from across the code page, one of them with a
// backslash as its trail byte.
std::u16string sampleChars(std::size_t count)
{
    std::u16string chars;
    for (int g = 0; chars.size() < count; g = (g + 977) % kGbkGlyphs)
        if (const char16_t c = cp936::character(gbkAtGlyph(g)))
            chars.push_back(c);
    if (count > 0)
        chars[count / 2] = cp936::character(0x815C);
    return chars;
}

// The glyphs straight from the image's bytes, at their codes' places.
std::vector<Glyph> glyphsOf(const ImageFont& font, std::u16string_view chars)
{
    std::vector<Glyph> g;
    for (char16_t c : chars) {
        const auto at
            = font.bytes().begin() + glyphIndex(static_cast<std::uint16_t>(cp936::code(c))) * kGlyphBytes;
        g.emplace_back();
        std::copy_n(at, kGlyphBytes, g.back().begin());
    }
    return g;
}

// The GBK glyph text with its quoted comments (a character whose trail byte
// is a backslash stands between single quotes) written as the others are.
std::string unquoted(std::string text)
{
    for (const std::string_view quoted : { "//'", "'\r\n" })
        for (std::size_t at = text.find(quoted); at != std::string::npos; at = text.find(quoted, at))
            text.erase(quoted[0] == '/' ? at + 2 : at, 1);
    return text;
}

TEST(Slices, JoinToTheWholeText)
{
    const auto font = numberedFont();
    for (const std::size_t count : { 0u, 1u, 2u, 7u, 300u }) {
        const std::u16string chars = sampleChars(count);
        const std::vector<Glyph> glyphs = glyphsOf(*font, chars);
        std::vector<std::uint8_t> bytes;
        for (const Glyph& g : glyphs)
            bytes.insert(bytes.end(), g.begin(), g.end());
        const std::span<const std::uint8_t> all(bytes);
        const std::string whole = test::glyphTextOf(chars, glyphs);
        // Code page 936 is the same text, each character in its two bytes,
        // and the one whose trail byte is a backslash quoted.
        const std::string gbkWhole = test::glyphTextOf(chars, glyphs, TextEncoding::Gbk);
        EXPECT_EQ(gbkWhole.find("\\\r\n"), std::string::npos);
        EXPECT_EQ(unquoted(gbkWhole), cp936::encode(text::fromUtf8(whole).text));
        EXPECT_EQ(test::codeListOf(chars, TextEncoding::Gbk),
            cp936::encode(text::fromUtf8(test::codeListOf(chars)).text));
        for (const std::size_t slice : { 1u, 3u, 64u, 1000u }) {
            SCOPED_TRACE(testing::Message() << count << " characters, slices of " << slice);
            std::string utf8, gbk, dataUtf8, dataGbk, namesUtf8, namesGbk;
            for (std::size_t i = 0; i < count; i += slice) {
                const std::size_t n = std::min(slice, count - i);
                const auto part = std::u16string_view(chars).substr(i, n);
                appendGlyphText(utf8, part, all.subspan(i * kGlyphBytes, n * kGlyphBytes), kGlyphBytes, 16,
                    TextEncoding::Utf8);
                appendGlyphText(gbk, part, all.subspan(i * kGlyphBytes, n * kGlyphBytes), kGlyphBytes, 16,
                    TextEncoding::Gbk);
            }
            // The code list's parts; both lines have their ends even with no character.
            for (std::size_t i = 0; i == 0 || i < count; i += slice) {
                appendCodeData(dataUtf8, chars, i, i + slice, TextEncoding::Utf8);
                appendCodeData(dataGbk, chars, i, i + slice, TextEncoding::Gbk);
                appendCodeNames(namesUtf8, chars, i, i + slice, TextEncoding::Utf8);
                appendCodeNames(namesGbk, chars, i, i + slice, TextEncoding::Gbk);
            }
            EXPECT_EQ(utf8, whole);
            EXPECT_EQ(gbk, test::glyphTextOf(chars, glyphs, TextEncoding::Gbk));
            EXPECT_EQ(dataUtf8 + namesUtf8, test::codeListOf(chars));
            EXPECT_EQ(dataGbk + namesGbk, test::codeListOf(chars, TextEncoding::Gbk));
        }
    }
}

// The command line on the numbered font, reading in as its standard input.
cli::Environment environment(const std::string& in)
{
    cli::Environment env;
    env.fontPlaces = { "HZK16.GBK" };
    env.openFont = [](const FontRequest&) { return FontOpen { numberedFont() }; };
    env.readInput = [&in](std::string&) { return in; };
    env.pathFromArgument = [](const std::string& s) { return std::filesystem::path(s); };
    return env;
}

// The command line with its output taken in pieces, as the process writes it.
struct Streamed {
    std::vector<std::string> pieces;
    std::size_t failAfter = static_cast<std::size_t>(-1); // pieces taken before a write fails

    cli::Outcome run(std::vector<std::string> args, const std::string& in)
    {
        cli::Environment env = environment(in);
        env.writeOutput = [this](std::string_view bytes, std::string& error) {
            if (pieces.size() == failAfter) {
                error = "No space left on device";
                return false;
            }
            pieces.emplace_back(bytes);
            return true;
        };
        return cli::execute(cli::parseOptions(args), env);
    }
    std::string joined() const
    {
        std::string s;
        for (const auto& p : pieces)
            s += p;
        return s;
    }
};

cli::Outcome collected(std::vector<std::string> args, const std::string& in)
{
    return cli::execute(cli::parseOptions(args), environment(in));
}

TEST(Slices, StreamedOutputIsTheCollectedOutput)
{
    const std::string in = text::toUtf8(sampleChars(8000)) + "abc";
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>> {
             {}, { "--panel", "codes" }, { "--panel", "vertical" }, { "--encoding", "gbk" } }) {
        Streamed s;
        const cli::Outcome streamed = s.run(args, in);
        const cli::Outcome whole = collected(args, in);
        EXPECT_EQ(streamed.status, 0);
        EXPECT_EQ(streamed.out, "");
        EXPECT_GT(s.pieces.size(), 1u);
        EXPECT_EQ(s.joined(), whole.out);
        EXPECT_EQ(streamed.err, whole.err);
    }
}

TEST(Slices, FailedWriteStopsTheOutput)
{
    const std::string in = text::toUtf8(sampleChars(5000));
    for (const std::size_t failAfter : { 0u, 1u, 3u }) {
        Streamed s;
        s.failAfter = failAfter;
        const cli::Outcome r = s.run({}, in);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "quorvel-cli: cannot write standard output: No space left on device\n");
        EXPECT_EQ(s.pieces.size(), failAfter);
    }
    // Invalid input is found before anything is written.
    Streamed bad;
    EXPECT_EQ(bad.run({}, "\xe6\xb1\xff").status, 1);
    EXPECT_TRUE(bad.pieces.empty());
}

} // namespace
