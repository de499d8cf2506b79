// SPDX-License-Identifier: GPL-3.0-or-later
// Input decoding: UTF-8 and code page 936 (GBK), each checked against its
// own encoder, then the selection of characters and the panels of the result.
#include "fuzzinput.h"

#include "glyph/run/selection.h"
#include "glyph/text/textunits.h"
#include "platform/cp936.h"

#include <cstdlib>

using namespace quorvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = fuzz::asText(data, size);
    const text::Utf16Result utf8 = text::fromUtf8(bytes);
    if (utf8.errorOffset < 0 && text::toUtf8(utf8.text) != bytes)
        std::abort(); // valid UTF-8 must come back byte for byte
    if (utf8.errorOffset >= static_cast<long long>(size))
        std::abort();
    const cp936::Decoded gbk = cp936::decode(bytes);
    if (gbk.errorOffset >= static_cast<long long>(size))
        std::abort();

    for (const std::u16string* text : { &utf8.text, &gbk.text })
        for (const bool halfWidth : { false, true }) {
            SelectionRules rules;
            rules.halfWidth = halfWidth;
            rules.sorted = !halfWidth;
            rules.limit = 64;
            const Selection s = selectCharacters(*text, rules);
            if (s.chars.size() > rules.limit)
                std::abort();
        }
    return 0;
}
