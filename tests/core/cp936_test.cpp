#include "platform/cp936.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp936, FixedCodes)
{
    EXPECT_EQ(quorvel::cp936::code(u'A'), 65);
    EXPECT_EQ(static_cast<std::uint16_t>(quorvel::cp936::code(u'\u6C49')), 0xBABA);
}

} // namespace
