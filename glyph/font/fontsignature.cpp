// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/font/fontsignature.h"

#include "glyph/text/textunits.h"

namespace quorvel {

const char* fontSignature(std::string_view start)
{
    struct Signature {
        std::string_view bytes;
        const char* kind;
    };
    static constexpr Signature kSignatures[] = {
        { std::string_view("\0\1\0\0", 4), "a TrueType font" },
        { "true", "a TrueType font" },
        { "OTTO", "an OpenType font" },
        { "ttcf", "a TrueType collection" },
        { "STARTFONT", "a BDF font" },
        { "\1fcp", "a PCF font" },
    };
    for (const Signature& s : kSignatures)
        if (start.substr(0, s.bytes.size()) == s.bytes)
            return s.kind;
    return nullptr;
}

bool looksLikeHex(std::string_view start)
{
    while (!start.empty()) {
        const auto end = start.find('\n');
        std::string_view line = start.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.find_first_not_of(" \t") != std::string_view::npos) {
            const auto colon = line.find(':');
            if (colon == std::string_view::npos || colon < 4 || colon > 6)
                return false;
            const std::string_view digits = line.substr(colon + 1);
            return text::allHexDigits(line.substr(0, colon)) && (digits.size() == 32 || digits.size() == 64)
                && text::allHexDigits(digits);
        }
        if (end == std::string_view::npos)
            break;
        start.remove_prefix(end + 1);
    }
    return false;
}

bool startsAsAFont(std::string_view start)
{
    return looksLikeHex(start) || fontSignature(start) != nullptr;
}

} // namespace quorvel
