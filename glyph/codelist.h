#pragma once

#include <string>
#include <string_view>

namespace quorvel {

/// The code list: an assembler "DB" line of each character's GBK code bytes
/// and a comment line naming the characters, joined by CR LF (no final CR LF).
/// Every unit of chars must be a double-byte character of code page 936.
std::u16string codeList(std::u16string_view chars);

/// The same code list written as UTF-8.
std::string codeListUtf8(std::u16string_view chars);

} // namespace quorvel
