// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/text/cliterals.h"

#include "glyph/text/textunits.h"

#include <gtest/gtest.h>

namespace quorvel::text {
namespace {

struct Case {
    const char* name;
    std::string source; // UTF-8
    std::string literals; // what the literals hold, a line each; UTF-8
    std::string error = {};
};

TEST(StringLiterals, TrickySources)
{
    // clang-format off
    const std::vector<Case> cases = {
        { "comments skipped", "/* 注释 \"不是\" */ int a; // 也\"不是\"\nputs(\"温度\");", "温度\n" },
        { "a comment inside a string is text", "s = \"a/*b*/c//d\";", "a/*b*/c//d\n" },
        { "a quote in a comment", "// it's\nx = '字';", "字\n" },
        { "escaped quotes and backslashes", R"(s = "\"引\"\\";)", "\"引\"\\\n" },
        { "simple escapes", R"(s = "a\n\t\?";)", "a\n\t?\n" },
        { "hex bytes as UTF-8", R"(s = "\xe6\xb8\xa9";)", "温\n" },
        { "hex bytes as GBK", R"(s = "\xce\xc2\xb6\xc8";)", "温度\n" },
        { "octal bytes", R"(s = "\346\270\251\101";)", "温A\n" },
        { "universal names", R"(s = u8"\u6e29\U00005EA6";)", "温度\n" },
        { "a wide literal's \\x is a unit", R"(s = L"\x6e29";)", "温\n" },
        { "prefixes", "a = u8\"一\"; b = u\"二\"; c = U\"三\"; d = L\"四\"; e = u'五';", "一\n二\n三\n四\n五\n" },
        { "raw strings", "s = R\"x(a\\n\"b\"\n)\"c)x\";", "a\\n\"b\"\n)\"c\n" },
        { "u8 raw string", "s = u8R\"(度)\";", "度\n" },
        { "line continuation in a string", "s = \"温\\\n度\";", "温度\n" },
        { "line continuation ends a comment's line", "// 注释 \\\n \"仍是注释\"\nx = \"字\";", "字\n" },
        { "digit separators are no character constants", "n = 1'000'000; c = '汉';", "汉\n" },
        { "include names are no literals", "#include \"ui.h\"\n  #  include \"x.h\"\ns = \"字\";", "字\n" },
        { "an identifier ending in u8 is no prefix", "mu8\"字\";", "字\n" },
        { "unterminated string", "a;\nb = \"温度;\nc;", "", "line 2: unterminated string literal" },
        { "unterminated character", "x = '字;", "", "line 1: unterminated character constant" },
        { "unterminated raw string", "\n\ns = R\"(abc", "", "line 3: unterminated string literal" },
        { "line numbers count continuations", "a \\\n b\n\"x", "", "line 3: unterminated string literal" },
        { "continuations one after another, one in CRLF", "\\\n\\\r\n\n  \"x", "", "line 4: unterminated string literal" },
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Literals r = stringLiterals(fromUtf8(c.source).text);
        EXPECT_EQ(r.error, c.error);
        if (c.error.empty()) {
            EXPECT_EQ(toUtf8(r.text), c.literals);
        }
    }
}

} // namespace
} // namespace quorvel::text
