// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace quorvel::text {

/// The characters inside the string literals and character constants of a C
/// or C++ source, or why they cannot be had.
struct Literals {
    std::u16string text; ///< each literal's characters, a line break after each
    std::string error; ///< "line N: unterminated string literal"; empty when none
    int errorLine = 0;
};

/// Reads source as C or C++ and keeps only what its literals hold: comments
/// and code are skipped, line continuations joined, escapes decoded (\n, \x,
/// octal, \u, \U; a narrow literal's escaped bytes as UTF-8 when they are
/// that, else as GBK), the prefixes u8, u, U and L and raw strings
/// R"delim(...)delim" understood. #include's header names are not literals.
Literals stringLiterals(std::u16string_view source);

} // namespace quorvel::text
