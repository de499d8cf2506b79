// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/cpufeatures.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The answer read from what the C library keeps is the one the compiler's
// own detection gives, which asks the processor itself (Hygon's family,
// which the compiler does not name, aside).
TEST(CpuFeatures, AgreeWithTheCompilersOwnDetection)
{
    __builtin_cpu_init();
    const bool expected = __builtin_cpu_supports("bmi2") && !__builtin_cpu_is("amdfam17h");
    EXPECT_EQ(platform::fastBitExtract(), expected);
    EXPECT_EQ(platform::fastBitExtract(), platform::fastBitExtract()) << "asked once, the same each time";
    EXPECT_EQ(platform::hasPopCount(), __builtin_cpu_supports("popcnt") != 0);
}
#else
TEST(CpuFeatures, NoneOffX86)
{
    EXPECT_FALSE(platform::fastBitExtract());
    EXPECT_FALSE(platform::hasPopCount());
}
#endif

} // namespace
} // namespace quorvel
