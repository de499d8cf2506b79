// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/run/selection.h"

#include "glyph/text/textunits.h"
#include "platform/cp936.h"

#include <algorithm>
#include <utility>

namespace quorvel {
namespace {

// The characters a selection has room for from its first piece on.
constexpr std::size_t kFirstRoom = 32767;

// The key characters are ordered by: the GBK code, or the byte of ASCII.
std::uint16_t codeKey(char16_t c)
{
    return static_cast<std::uint16_t>(cp936::code(c));
}

} // namespace

Selection selectCharacters(std::u16string_view input, const SelectionRules& rules)
{
    Selector s(rules);
    s.take(input);
    return s.finish();
}

Selector::Selector(const SelectionRules& rules)
    : m_rules(rules)
{
    if (rules.unique || rules.sorted)
        m_taken.emplace();
}

Selector::Selector(const Selector& other)
    : m_rules(other.m_rules)
    , m_s(other.m_s)
    , m_taken(other.m_taken)
    , m_reported(other.m_reported ? std::make_unique<std::bitset<0x110000>>(*other.m_reported) : nullptr)
    , m_leftAscii(other.m_leftAscii)
    , m_high(other.m_high)
{
}

Selector& Selector::operator=(const Selector& other)
{
    if (this != &other)
        *this = Selector(other);
    return *this;
}

Selector::~Selector() = default;

void Selector::unencodable(char32_t cp)
{
    if (!m_reported)
        m_reported = std::make_unique<std::bitset<0x110000>>();
    if (!m_reported->test(cp)) {
        m_reported->set(cp);
        m_s.unencodable.push_back(cp);
    }
}

void Selector::unit(char16_t unit, bool doubleByte)
{
    if (!doubleByte && unit >= 0x80) {
        unencodable(unit);
        return;
    }
    const bool ascii = unit >= 0x20 && unit <= 0x7E;
    const bool wanted = m_rules.halfWidth ? ascii : doubleByte || (m_rules.withAscii && ascii);
    if (!wanted) {
        const bool takesAscii = m_rules.halfWidth || m_rules.withAscii;
        if (ascii && !takesAscii && unit != u' ' && !m_leftAscii.test(unit)) {
            m_leftAscii.set(unit);
            m_s.leftAscii.push_back(unit);
        }
        return;
    }
    if (m_taken) {
        if (m_taken->test(unit))
            return;
        m_taken->set(unit);
    }
    if (m_s.chars.size() < m_rules.limit)
        m_s.chars.push_back(unit);
    else
        ++m_s.dropped;
}

void Selector::take(std::u16string_view piece)
{
    std::size_t i = 0;
    if (m_high != 0) {
        const char16_t high = std::exchange(m_high, 0);
        if (!piece.empty() && text::isLowSurrogate(piece[0])) {
            unencodable(text::joinSurrogates(high, piece[0]));
            i = 1;
        } else {
            unencodable(high);
        }
    }
    // Room for every unit of the piece, up to the limit, and at first for
    // as many as the usual limit: the selection is not copied as it grows,
    // and the pages of the room it does not use are never taken.
    std::u16string& chars = m_s.chars;
    if (const std::size_t need = std::min(m_rules.limit, chars.size() + piece.size());
        need > chars.capacity())
        chars.reserve(std::min(m_rules.limit, std::max({ need, 2 * chars.capacity(), kFirstRoom })));
    // Without a rule a double-byte unit is always taken while there is room:
    // such units go in as runs, the others one by one.
    const bool plain = !m_taken && !m_rules.halfWidth;
    const auto& codes = cp936::unitCodes();
    while (i < piece.size()) {
        if (plain) {
            const std::size_t room = m_rules.limit - std::min(m_rules.limit, chars.size());
            const std::size_t last = i + std::min(room, piece.size() - i);
            std::size_t end = i;
            while (end < last && cp936::isDoubleByteUnit(piece[end], codes))
                ++end;
            chars.append(piece.data() + i, end - i);
            i = end;
            if (i == piece.size())
                break;
        }
        const char16_t u = piece[i];
        if (!text::isHighSurrogate(u)) {
            unit(u, cp936::isDoubleByteUnit(u, codes));
        } else if (i + 1 == piece.size()) {
            m_high = u;
        } else if (text::isLowSurrogate(piece[i + 1])) {
            unencodable(text::joinSurrogates(u, piece[i + 1]));
            ++i;
        } else {
            unencodable(u);
        }
        ++i;
    }
}

Selection Selector::finish()
{
    if (m_high != 0)
        unencodable(std::exchange(m_high, 0));
    Selection s = std::move(m_s);
    m_s = Selection();
    if (m_rules.sorted && m_rules.unicodeOrder)
        std::sort(s.chars.begin(), s.chars.end());
    else if (m_rules.sorted)
        std::sort(
            s.chars.begin(), s.chars.end(), [](char16_t a, char16_t b) { return codeKey(a) < codeKey(b); });
    return s;
}

} // namespace quorvel
