// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/text/number.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

namespace {

using quorvel::text::wholeNumber;

TEST(WholeNumber, DigitsWithinTheRangeAndNothingElse)
{
    struct Case {
        std::string text;
        std::optional<int> value; // in [8, 64]
    };
    const Case cases[] = {
        // clang-format off
        {"8", 8},       {"64", 64},      {"016", 16},     {"7", {}},      {"65", {}},
        {"", {}},       {" 16", {}},     {"16 ", {}},     {"+16", {}},    {"16px", {}},
        {"1e1", {}},    {"0x10", {}},    {"16.0", {}},    {"-16", {}},    {"99999999999999999999", {}},
        // clang-format on
    };
    for (const Case& c : cases)
        EXPECT_EQ(wholeNumber(c.text, 8, 64), c.value) << '"' << c.text << '"';
}

TEST(WholeNumber, TheRangeEdgesOfAnInt)
{
    EXPECT_EQ(wholeNumber("-5", -10, 10), -5);
    EXPECT_EQ(wholeNumber(std::to_string(INT_MAX), 0, INT_MAX), INT_MAX);
    EXPECT_EQ(wholeNumber(std::to_string(INT_MIN), INT_MIN, 0), INT_MIN);
    EXPECT_EQ(wholeNumber("0", 0, 0), 0);
}

} // namespace
