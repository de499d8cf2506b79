// SPDX-License-Identifier: GPL-3.0-or-later
#include "mkfont/mkfontoptions.h"

#include "glyph/text/textunits.h"

#include <gtest/gtest.h>

namespace quorvel::mkfont {
namespace {

// The help's counts are the image kinds' own: the default image's glyphs
// and length, and each --charset's glyphs.
TEST(MkfontOptions, HelpCountsAreTheImageKinds)
{
    // Each check below looks for a phrase anywhere in this one string, so the surrounding help may
    // change freely, but these phrases must keep their punctuation and line break.
    const std::string help = helpText();
    const ImageShape hzk16 { ImageKind::Gbk, 16 };
    EXPECT_NE(help.find("HZK16.GBK: " + text::grouped(hzk16.glyphCount()) + " GBK glyphs of 16x16 dots,\n"
                  + text::grouped(hzk16.fileBytes()) + " bytes"),
        std::string::npos)
        << help;
    // This count is written out rather than computed, which pins both the total and the grouping
    // comma: GBK's 126 lead bytes times 190 trail bytes are 23,940.
    EXPECT_NE(help.find("gbk (default: 23,940 glyphs)"), std::string::npos) << help;
    EXPECT_NE(
        help.find("gb2312 (" + text::grouped(ImageShape { ImageKind::Gb2312, 16 }.glyphCount()) + " glyphs)"),
        std::string::npos)
        << help;
}

// What quorvel-mkfont's command line asks for: every spelling it takes, the
// defaults that follow from the choices, and the operands among the options.
TEST(MkfontOptions, Cases)
{
    // Members after shape have defaults, so a row below stops at the last value that differs from
    // them. The rows with operands "-f" and "--size" show that "--" ends the options.
    struct Case {
        std::vector<std::string> args;
        ImageShape shape;
        Layout layout = {};
        bool force = false;
        int face = 0;
        std::string source = "a.hex", output = "out";
    };
    using K = ImageKind;
    // clang-format off
    const Case cases[] = {
        {{"a.hex", "out"},                              {K::Gbk, 16}},
        {{"-f", "-s", "24", "a.hex", "out"},            {K::Gbk, 24}, {}, true},
        {{"a.hex", "--force", "--size=12", "out"},      {K::Gbk, 12}, {}, true},
        {{"--charset", "GB2312", "a.hex", "out"},       {K::Gb2312, 16}},
        {{"--half-width", "-s", "8", "a.hex", "out"},   {K::Ascii, 8}},
        {{"--scan", "pages", "a.hex", "out"},           {K::Gbk, 16}, {Scan::Pages, BitOrder::Lsb}},
        {{"--scan=bands", "--bit-order", "lsb", "--invert", "a.hex", "out"}, {K::Gbk, 16}, {Scan::Bands, BitOrder::Lsb, true}},
        {{"--face", "65535", "a.hex", "out"},           {K::Gbk, 16}, {}, false, 65535},
        {{"--", "-f", "--size"},                        {K::Gbk, 16}, {}, false, 0, "-f", "--size"},
        {{"-", "out"},                                  {K::Gbk, 16}, {}, false, 0, "-", "out"},
    };
    // clang-format on
    for (const Case& c : cases) {
        const Options o = parseOptions(c.args);
        // An assertion rather than an expectation: when parsing did not end in Run, the remaining
        // fields mean nothing, and the parser's own error is printed instead.
        ASSERT_EQ(o.action, Action::Run) << c.args.front() << ": " << o.error;
        EXPECT_EQ(o.shape, c.shape) << c.args.front();
        EXPECT_EQ(o.layout, c.layout) << c.args.front();
        EXPECT_EQ(o.force, c.force);
        EXPECT_EQ(o.face, c.face);
        EXPECT_EQ(o.source, c.source);
        EXPECT_EQ(o.output, c.output);
    }
    // Arguments are judged from left to right. "--help" before "--bogus" still gives Help, while
    // "--bogus" before "-h" is already BadUsage.
    const std::pair<std::vector<std::string>, Action> actions[] = {
        { { "-h" }, Action::Help },
        { { "a", "--help", "--bogus" }, Action::Help },
        { { "-V" }, Action::Version },
        { { "--dump-options" }, Action::Dump },
        { { "--bogus", "-h" }, Action::BadUsage },
    };
    for (const auto& [args, action] : actions)
        EXPECT_EQ(parseOptions(args).action, action) << args.front();
    // "h.h" and "hz12" are values of the options before them and must not be counted as operands.
    const std::vector<std::string> headerArgs { "--header", "h.h", "--name", "hz12", "a.hex", "out" };
    const Options header = parseOptions(headerArgs);
    ASSERT_EQ(header.action, Action::Run) << header.error;
    EXPECT_EQ(header.header, std::filesystem::path("h.h"));
    EXPECT_EQ(header.name, "hz12");
}

// The header's name makes NAME_offset and macros of the name in capitals:
// names C keeps for itself are refused, whichever form would collide.
TEST(MkfontOptions, ReservedHeaderNamesAreRefused)
{
    // "_q" is harmless as written, but its capitals give _Q, and C reserves an underscore followed
    // by a capital. "__x" and "_Font" are reserved as they stand, and "main" is the program's
    // entry function.
    for (const char* name : { "__x", "_Font", "_q", "main" }) {
        const Options o
            = parseOptions(std::vector<std::string> { "--header", "h.h", "--name", name, "a.hex", "out" });
        EXPECT_EQ(o.action, Action::BadUsage) << name;
        EXPECT_EQ(o.error,
            "option '--name': '" + std::string(name) + "' is reserved by a C compiler; choose another name")
            << name;
    }
    // A digit has no capital form, so "_9" stays an underscore and a digit in both spellings and
    // is accepted.
    EXPECT_EQ(
        parseOptions(std::vector<std::string> { "--header", "h.h", "--name", "_9", "a.hex", "out" }).action,
        Action::Run);
}

} // namespace
} // namespace quorvel::mkfont
