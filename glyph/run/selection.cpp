// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/run/selection.h"

#include "glyph/text/textunits.h"
#include "platform/cp936.h"

#include <algorithm>
#include <bitset>
#include <memory>

namespace quorvel {
namespace {

// The key characters are ordered by: the GBK code, or the byte of ASCII.
std::uint16_t codeKey(char16_t c)
{
    return static_cast<std::uint16_t>(cp936::code(c));
}

} // namespace

Selection selectCharacters(std::u16string_view input, const SelectionRules& rules)
{
    Selection s;
    const bool unique = rules.unique || rules.sorted;
    // Made only when needed: the window's plain selection uses neither.
    std::unique_ptr<std::bitset<65536>> taken;
    std::unique_ptr<std::bitset<0x110000>> reported;
    const bool takesAscii = rules.halfWidth || rules.withAscii;
    std::bitset<0x80> leftAscii;
    if (unique)
        taken = std::make_unique<std::bitset<65536>>();
    for (std::size_t i = 0; i < input.size(); ++i) {
        const char16_t unit = input[i];
        const std::int16_t code = cp936::code(unit);
        const bool doubleByte = cp936::isDoubleByte(code);
        if (!doubleByte && unit >= 0x80) {
            char32_t cp = unit;
            if (text::isHighSurrogate(unit) && i + 1 < input.size() && text::isLowSurrogate(input[i + 1])) {
                cp = text::joinSurrogates(unit, input[i + 1]);
                ++i;
            }
            if (!reported)
                reported = std::make_unique<std::bitset<0x110000>>();
            if (!reported->test(cp)) {
                reported->set(cp);
                s.unencodable.push_back(cp);
            }
            continue;
        }
        const bool ascii = unit >= 0x20 && unit <= 0x7E;
        const bool wanted = rules.halfWidth ? ascii : doubleByte || (rules.withAscii && ascii);
        if (!wanted) {
            if (ascii && !takesAscii && unit != u' ' && !leftAscii.test(unit)) {
                leftAscii.set(unit);
                s.leftAscii.push_back(unit);
            }
            continue;
        }
        if (unique) {
            if (taken->test(unit))
                continue;
            taken->set(unit);
        }
        if (s.chars.size() < rules.limit)
            s.chars.push_back(unit);
        else
            ++s.dropped;
    }
    if (rules.sorted && rules.unicodeOrder)
        std::sort(s.chars.begin(), s.chars.end());
    else if (rules.sorted)
        std::sort(
            s.chars.begin(), s.chars.end(), [](char16_t a, char16_t b) { return codeKey(a) < codeKey(b); });
    return s;
}

} // namespace quorvel
