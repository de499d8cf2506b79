// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/write/format.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Names that would not compile or assemble as a table's name, by target and
// format, beside the same names where they are free.
TEST(ReservedNames, EachTargetRefusesWhatItsToolsKeep)
{
    struct Case {
        const char* name;
        Target target;
        Format format;
        bool reserved;
    };
    constexpr Format C = Format::C, H = Format::Header, Asm = Format::Assembler;
    constexpr Target G = Target::Generic, K = Target::Keil, S = Target::Sdcc, A = Target::Avr;
    // clang-format off
    const Case cases[] = {
        // C keeps these under every target, and for the assembler's tables too (C reaches them by name).
        {"__LINE__", G, C, true}, {"__FILE__", K, H, true}, {"__STDC__", A, C, true}, {"__func__", S, C, true},
        {"_Pragma", G, C, true}, {"main", G, C, true}, {"main", K, Asm, true}, {"__x", S, Asm, true},
        {"_Font", G, H, true}, {"_9", G, C, false}, {"mainly", G, C, false}, {"x__y", G, C, false},
        // C's and the header's macros are the name in capitals: _font makes _FONT_COUNT.
        {"_font", G, C, true}, {"_font", A, H, true}, {"_font", S, Asm, false}, {"_font", G, Format::U8g2, false},
        {"_Font", G, Format::Lvgl, true}, {"main", G, Format::Xbm, true}, {"_x9", G, C, true},
        // avr-libc's names, from its headers: registers of any MCU, sizes, macros, functions, types.
        {"PROGMEM", A, C, true}, {"PORTB", A, H, true}, {"SREG", A, C, true}, {"RAMEND", A, C, true},
        {"SPM_PAGESIZE", A, C, true}, {"UDR0", A, C, true}, {"pgm_read_byte", A, C, true},
        {"memcpy_P", A, C, true}, {"uint8_t", A, C, true}, {"size_t", A, C, true},
        {"PORTB", G, C, false}, {"portb", A, C, false}, {"hz16", A, C, false},
        // The table's first and last names, and names beside them and inside it.
        {"AACK_0_I_AM_COORD", A, C, true}, {"wdt_reset", A, C, true}, {"AACK_0", A, C, false},
        {"AACK", A, C, false}, {"wdt_resets", A, C, false}, {"zz", A, C, false}, {"A", A, C, false},
        {"PORTB7", A, C, true}, {"PORTB8", A, C, false}, {"uint8_t", A, C, true}, {"uint8_", A, C, false},
        // A51's words in any case, for --format asm --target keil only.
        {"CODE", K, Asm, true}, {"data", K, Asm, true}, {"A", K, Asm, true}, {"r0", K, Asm, true},
        {"R7", K, Asm, true}, {"Db", K, Asm, true}, {"END", K, Asm, true}, {"dptr", K, Asm, true},
        {"R8", K, Asm, false}, {"r0", S, Asm, false}, {"R0", K, C, false}, {"END", G, C, false},
        // C51's own words, in C and beside A51's.
        {"code", K, C, true}, {"_at_", K, Asm, true}, {"code", S, C, false},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(isReservedFor(c.name, c.target, c.format), c.reserved)
            << c.name << " --target " << targetName(c.target) << " --format " << formatInfo(c.format).name;
}

} // namespace
} // namespace quorvel
