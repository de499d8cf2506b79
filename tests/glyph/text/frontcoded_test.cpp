// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/text/frontcoded.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using quorvel::text::inFrontCoded;

std::string frontCoded(const std::set<std::string>& words)
{
    std::string list;
    std::string before;
    for (const std::string& w : words) {
        const auto shared = std::mismatch(w.begin(), w.end(), before.begin(), before.end()).first - w.begin();
        list += static_cast<char>(shared);
        list += w.substr(static_cast<std::size_t>(shared));
        before = w;
    }
    return list;
}

// Words that begin one another, share long beginnings or none, and words
// just beside them in order: every word is found, nothing else is.
TEST(FrontCoded, FindsEveryWordAndNothingBesideThem)
{
    const std::set<std::string> words = { "A", "AB", "ABC", "ABCDEFGHIJ", "ABD", "AC", "B", "B0", "BZ", "Ba",
        "PORTB", "PORTB0", "PORTB1", "PORTBX", "PORTC", "_x", "a", "ab", "z9", "zz" };
    const std::string list = frontCoded(words);
    std::vector<std::string> probes = { "", "0", "AA", "ABCD", "ABE", "AD", "B1", "PORT", "PORTA", "PORTB2",
        "PORTBY", "PORTD", "_", "_y", "aa", "abc", "z", "z8", "zzz", "~" };
    for (const std::string& w : words) {
        EXPECT_TRUE(inFrontCoded(list, w)) << w;
        probes.push_back(w + "0");
        probes.push_back(w.substr(0, w.size() - 1));
    }
    for (const std::string& p : probes)
        EXPECT_EQ(inFrontCoded(list, p), words.count(p) == 1) << '"' << p << '"';
    EXPECT_FALSE(inFrontCoded({}, "A"));
}

} // namespace
