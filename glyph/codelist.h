// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvel {

/// The code list: an assembler "DB" line of each character's GBK code bytes
/// and a comment line naming the characters, joined by CR LF (no final CR LF).
/// Every unit of chars must be a double-byte character of code page 936.
std::u16string codeList(std::u16string_view chars);

/// The same code list written as UTF-8.
std::string codeListUtf8(std::u16string_view chars);

// The code list in slices: the data line's parts for consecutive ranges
// [begin, end) of chars, then the comment line's parts, join to the whole list.

/// Appends to out, as UTF-8, the data line's part for chars[begin, end): "DB" first, CR LF last.
void appendCodeDataUtf8(std::string& out, std::u16string_view chars, std::size_t begin, std::size_t end);
/// Appends the data line's part for chars[begin, end) in code page 936 bytes.
void appendCodeDataGbk(std::string& out, std::u16string_view chars, std::size_t begin, std::size_t end);
/// Appends to out, as UTF-8, the comment line's part for chars[begin, end).
void appendCodeNamesUtf8(std::string& out, std::u16string_view chars, std::size_t begin, std::size_t end);
/// Appends the comment line's part for chars[begin, end) in code page 936 bytes.
void appendCodeNamesGbk(std::string& out, std::u16string_view chars, std::size_t begin, std::size_t end);

} // namespace quorvel
