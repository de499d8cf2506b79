// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <bitset>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

/// Which characters of the input are converted, and in what order.
struct SelectionRules {
    /// Printable ASCII (0x20-0x7E) instead of the GBK double-byte characters.
    bool halfWidth = false;
    /// Printable ASCII (0x20-0x7E) beside the GBK double-byte characters, for a mixed run.
    bool withAscii = false;
    /// Each character once, at its first place.
    bool unique = false;
    /// In GBK code order (ASCII order for half-width); implies unique.
    bool sorted = false;
    /// Sorted by code point instead of GBK code (the keys of --codes unicode).
    bool unicodeOrder = false;
    /// At most this many characters; the rest are counted in Selection::dropped.
    std::size_t limit = 32767;
};

/// The characters taken from an input.
struct Selection {
    std::u16string chars; ///< one UTF-16 unit each, in output order
    std::size_t dropped = 0; ///< characters taken but beyond the limit
    /// Characters of the input that are neither ASCII nor GBK double-byte
    /// (emoji, other scripts), each once, in the order first seen.
    std::vector<char32_t> unencodable;
    /// The printable ASCII characters of the input other than the space that
    /// the rules left out (neither halfWidth nor withAscii), each once, in
    /// the order first seen.
    std::u16string leftAscii;
};

/// The characters of the input that the rules take. Without any rule it is
/// exactly the window's selection: every unit that code page 936 writes as two bytes.
Selection selectCharacters(std::u16string_view input, const SelectionRules& rules);

/// selectCharacters over an input given piece by piece, holding no more than
/// the selection: past the limit characters are only counted. A copy goes on
/// from the same point, so that a reader can try two readings of its bytes.
class Selector {
public:
    /// A selection of nothing yet, by these rules.
    explicit Selector(const SelectionRules& rules);
    Selector(const Selector& other);
    Selector& operator=(const Selector& other);
    Selector(Selector&&) noexcept = default;
    Selector& operator=(Selector&&) noexcept = default;
    ~Selector();

    /// Takes the next piece of the input; a surrogate pair cut between two pieces is joined.
    void take(std::u16string_view piece);
    /// The selection of everything taken, sorted when the rules say so.
    Selection finish();

private:
    void unit(char16_t unit, bool doubleByte);
    void unencodable(char32_t cp);

    SelectionRules m_rules;
    Selection m_s;
    // Made only when needed: the window's plain selection uses neither.
    std::optional<std::bitset<65536>> m_taken;
    std::unique_ptr<std::bitset<0x110000>> m_reported;
    std::bitset<0x80> m_leftAscii;
    char16_t m_high = 0; // a high surrogate that ended the last piece
};

} // namespace quorvel
