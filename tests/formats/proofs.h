// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tempfiles.h"

#include "glyph/write/format.h"
#include "glyph/font/glyphsize.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Each output proved by what it is for: C compiled and run, or compiled for
// the 8051 or the AVR and read back from where the compiler put it; assembler
// assembled and linked; text parsed. What comes back is checked against the
// font's own dots.
namespace quorvel::test {

enum class Proof {
    Gcc, ///< source and header, two units, with the system's compiler
    GccKeil, ///< the same with C51's "code" defined away
    Sdcc, ///< sdcc -mmcs51: tables in code memory
    AvrGcc, ///< avr-gcc: tables in program memory
    Binary,
    Text,
    A51, ///< Keil A51 assembler, parsed (no A51 to run)
    Sdas, ///< sdas8051, linked with a C program by sdcc
};

/// The format and target a proof reads.
Format formatOf(Proof proof);
Target targetOf(Proof proof);

/// What a proof read back.
struct Readback {
    std::string skipped; ///< the missing tool, when the proof could not run
    std::string error; ///< what failed (a compiler's messages, a malformed line)
    std::string glyphs; ///< the glyph bytes
    bool imageRows = false; ///< glyphs are in font-image rows (a dot picture), not the layout
    std::optional<std::vector<std::uint16_t>> codes; ///< from the codes table, comments or labels
    std::optional<std::vector<std::string>> labels; ///< each glyph's character as its comment holds it
    std::optional<std::string> macros; ///< "COUNT WIDTH HEIGHT BYTES" as the C macros say
};

/// What the glyphs are: for the expected values.
struct Expected {
    std::u16string chars;
    std::vector<std::uint8_t> images; ///< font-image rows of each character
    GlyphSize size;
    FormatOptions options; ///< the layout, encoding and name
};

/// Runs the proof on the output that make(format, target) gives.
Readback prove(Proof proof, const Expected& expected, const std::function<std::string(Format, Target)>& make);

/// Checks a read-back against the font: the same dots, codes and labels.
void expectFontDots(const Readback& r, const Expected& expected);

} // namespace quorvel::test
