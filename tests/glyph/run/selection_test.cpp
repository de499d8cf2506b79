// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/run/selection.h"

#include "glyph/run/glyphrun.h"
#include "glyph/write/format.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace quorvel;

TEST(Selection, Rules)
{
    struct Case {
        std::u16string input;
        SelectionRules rules;
        std::u16string chars;
        std::size_t dropped = 0;
        std::vector<char32_t> unencodable = {};
    };
    SelectionRules plain, unique, sorted, half, halfSorted, two, three, mixed;
    three.limit = 3;
    mixed.withAscii = true;
    unique.unique = true;
    sorted.sorted = true;
    half.halfWidth = true;
    halfSorted.halfWidth = halfSorted.sorted = true;
    two.limit = 2;
    two.unique = true;
    // 字 0xD7D6, 汉 0xBABA, 啊 0xB0A1, 丂 0x8140, 。0xA1A3, U+3000 0xA1A1
    // clang-format off
    const std::vector<Case> cases = {
        {u"",                       plain,  u""},
        {u"a汉 b字c",               plain,  u"汉字"},
        {u"字汉字汉",               plain,  u"字汉字汉"},
        {u"字汉字汉",               unique, u"字汉"},
        {u"字汉啊丂字。\u3000",      sorted, u"丂\u3000。啊汉字"},
        {u"b字a b!~\x7f\t",         half,   u"ba b!~"},
        {u"zb字ab",                 halfSorted, u"abz"},
        {u"汉字汉啊丂",             two,    u"汉字", 2},
        // The limit falls inside a run of double-byte characters; those after it are counted.
        {u"汉a字啊丂 汉",           three,  u"汉字啊", 2},
        // ASCII among the double-byte characters keeps its place.
        {u"汉a 字~\x7f啊",          mixed,  u"汉a 字~啊"},
        // Neither ASCII nor GBK double-byte: each once, in order, a pair as its code point.
        {u"汉\u0e01😀€\u0e01한😀", plain, u"汉", 0, {0xE01, 0x1F600, 0x20AC, 0xD55C}},
        {u"\xd83dx\xde00",          plain,  u"", 0, {0xD83D, 0xDE00}},
        {u"😀A",                    half,   u"A", 0, {0x1F600}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << &c - cases.data());
        const Selection s = selectCharacters(c.input, c.rules);
        EXPECT_EQ(s.chars, c.chars);
        EXPECT_EQ(s.dropped, c.dropped);
        EXPECT_EQ(s.unencodable, c.unencodable);
        // Taken in two pieces, cut anywhere (a surrogate pair too), the selection is the same.
        for (std::size_t cut = 0; cut <= c.input.size(); ++cut) {
            Selector pieces(c.rules);
            pieces.take(std::u16string_view(c.input).substr(0, cut));
            pieces.take(std::u16string_view(c.input).substr(cut));
            const Selection p = pieces.finish();
            EXPECT_EQ(p.chars, c.chars) << "cut at " << cut;
            EXPECT_EQ(p.dropped, c.dropped) << "cut at " << cut;
            EXPECT_EQ(p.unencodable, c.unencodable) << "cut at " << cut;
        }
    }
}

// A copy goes on from where it was made, apart from the selector it was copied from.
TEST(Selection, SelectorCopiesGoTheirOwnWay)
{
    SelectionRules rules;
    rules.unique = true;
    rules.limit = 3;
    Selector first(rules);
    first.take(u"汉字\xd83d");
    Selector second = first;
    first.take(u"\xde00汉啊丂");
    second.take(u"x字丂啊");
    const Selection a = first.finish();
    const Selection b = second.finish();
    EXPECT_EQ(a.chars, u"汉字啊");
    EXPECT_EQ(a.dropped, 1u);
    EXPECT_EQ(a.unencodable, std::vector<char32_t> { 0x1F600 });
    EXPECT_EQ(b.chars, u"汉字丂");
    EXPECT_EQ(b.dropped, 1u);
    EXPECT_EQ(b.unencodable, std::vector<char32_t> { 0xD83D });
    EXPECT_EQ(b.leftAscii, u"x");
}

TEST(Selection, TheWindowsLimit)
{
    const std::u16string many(32767 + 5, u'汉');
    const Selection s = selectCharacters(many + u"字", {});
    EXPECT_EQ(s.chars.size(), 32767u);
    EXPECT_EQ(s.dropped, 6u);
}

// A font with a glyph for every unit but 字 and the spaces, which are blank.
class Sparse : public GlyphFont {
public:
    GlyphSize glyphSize() const override { return { 13, 7 }; }
    bool glyph(char16_t c, std::span<std::uint8_t> out) const override
    {
        std::fill(out.begin(), out.end(), std::uint8_t(0));
        if (c != u'字' && c != u'\u3000' && c != u' ')
            out[static_cast<std::size_t>(c % 14)] = 0x80;
        return true;
    }
    std::string description() const override { return "sparse"; }
};

TEST(GlyphRun, LookupInSlicesAndBlankGlyphs)
{
    const Sparse font;
    const GlyphRun run(font, u"汉字\u3000 字a汉");
    EXPECT_EQ(run.blankGlyphs(), std::vector<char16_t> { u'字' });
    std::vector<std::uint8_t> whole(7 * 14), part(2 * 14);
    run.lookup(0, 7, whole);
    run.lookup(5, 2, part);
    EXPECT_TRUE(std::equal(part.begin(), part.end(), whole.begin() + 5 * 14));
    EXPECT_THROW(run.lookup(6, 2, part), std::out_of_range);
    EXPECT_THROW(run.lookup(0, 3, part), std::invalid_argument);
}

TEST(Format, TableAndNames)
{
    for (const FormatInfo& f : formatTable()) {
        EXPECT_EQ(formatNamed(f.name), f.format);
        EXPECT_EQ(&formatInfo(f.format), &f);
        for (Target t : f.targets)
            EXPECT_EQ(targetNamed(targetName(t)), t);
    }
    for (Panel p : kTextPanels)
        EXPECT_EQ(panelNamed(panelName(p)), p);
    EXPECT_EQ(panelNamed("preview"), std::nullopt);
    EXPECT_EQ(encodingNamed("cp936"), TextEncoding::Gbk);
    EXPECT_EQ(formatInfo(Format::Assembler).targets.front(), Target::Keil);

    struct Name {
        const char* name;
        bool ok;
    };
    for (const Name& n :
        { Name { "hz", true }, Name { "_x9", true }, Name { "Font_16x16", true }, Name { "", false },
            Name { "9a", false }, Name { "a b", false }, Name { "a-b", false }, Name { "while", false },
            Name { "_Bool", false }, Name { "bool", false }, Name { "whiles", true } })
        EXPECT_EQ(isCIdentifier(n.name), n.ok) << n.name;
}

} // namespace
