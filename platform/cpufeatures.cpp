// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/cpufeatures.h"

// The C library names itself (__GLIBC__) in its own headers: one of them
// first, or the test below never finds it and the processor is asked again.
#include <climits>

// Its header of the processor's features spells C's own boolean type, which
// clang's C++ does not take: clang's builds (the fuzzers') ask the compiler's
// run-time library instead.
#if defined(__x86_64__) && defined(__GLIBC__) && !defined(__clang__) && __has_include(<sys/platform/x86.h>)
#include <sys/platform/x86.h>
#define QUORVEL_GLIBC_CPU_FEATURES 1
#endif

namespace quorvel::platform {
namespace {

#if defined(QUORVEL_GLIBC_CPU_FEATURES)
// AMD's families 0x17 (Zen 1 and 2) and 0x18 (Hygon's Dhyana, a Zen 1) have
// BMI2 but run PEXT in microcode; Zen 3 (0x19) on runs it in one cycle.
constexpr bool slowBitExtractFamily(unsigned family)
{
    return family == 0x17 || family == 0x18;
}
#endif

// What the processor offers, asked once for every question about it.
struct Features {
    bool fastBitExtract = false;
    bool popCount = false;
};

Features detect()
{
    Features f;
#if defined(QUORVEL_GLIBC_CPU_FEATURES)
    // The C library asked the processor at start-up and keeps the answers:
    // each cpuid instruction costs microseconds on a virtual machine.
    f.popCount = CPU_FEATURE_ACTIVE(POPCNT);
    if (CPU_FEATURE_ACTIVE(BMI2)) {
        const unsigned signature = __x86_get_cpuid_feature_leaf(CPUID_INDEX_1)->cpuid_array[0];
        const unsigned base = signature >> 8 & 0xF;
        const unsigned family = base == 0xF ? base + (signature >> 20 & 0xFF) : base;
        f.fastBitExtract = !slowBitExtractFamily(family);
    }
#elif defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    __builtin_cpu_init();
    f.popCount = __builtin_cpu_supports("popcnt");
    f.fastBitExtract = __builtin_cpu_supports("bmi2") && !__builtin_cpu_is("amdfam17h");
#endif
    return f;
}

const Features& features()
{
    static const Features f = detect();
    return f;
}

} // namespace

bool hasPopCount()
{
    return features().popCount;
}

bool fastBitExtract()
{
    return features().fastBitExtract;
}

} // namespace quorvel::platform
