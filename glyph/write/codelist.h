// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/write/format.h"

#include <cstddef>
#include <string>
#include <string_view>

// The code list: an assembler "DB" line of each character's GBK code bytes
// and a comment line naming the characters, joined by CR LF (no final CR LF).
// Every unit of chars must be a double-byte character of code page 936. It is
// made in slices: the data line's parts for consecutive ranges [begin, end)
// of chars, then the comment line's parts, join to the whole list.
namespace quorvel {

/// Appends to out the data line's part for chars[begin, end), in UTF-8 or in
/// code page 936 bytes: "DB" first, CR LF last.
void appendCodeData(
    std::string& out, std::u16string_view chars, std::size_t begin, std::size_t end, TextEncoding encoding);
/// Appends to out the comment line's part for chars[begin, end).
void appendCodeNames(
    std::string& out, std::u16string_view chars, std::size_t begin, std::size_t end, TextEncoding encoding);

} // namespace quorvel
