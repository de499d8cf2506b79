// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace quorvel::text {

/// The encodings that input bytes are read in.
enum class ByteEncoding {
    Utf8, ///< a leading byte-order mark is dropped
    Gbk, ///< code page 936, as cp936::decode reads it
};

/// Bytes decoded as they arrive, piece by piece, with the result of decoding
/// them all at once: a character cut by the end of one piece is completed by
/// the next, and the first bad byte is found at its offset in the whole.
class PieceDecoder {
public:
    /// A decoder at the start of the bytes.
    explicit PieceDecoder(ByteEncoding encoding);

    /// Decodes the next piece: text() is then the text of its whole
    /// characters; false from the first bad byte on (text() then holds the
    /// text before it).
    bool decode(std::string_view piece);
    /// The last piece's text, valid until the next decode().
    std::u16string_view text() const { return { m_units.get(), m_size }; }
    /// False when the bytes ended inside a character.
    bool finish();
    /// The offset of the first bad byte in all the bytes given, or -1.
    long long errorOffset() const { return m_error; }
    bool failed() const { return m_error >= 0; }

private:
    // Decodes bytes onto the text; the offset of the first bad one among them, or -1.
    long long append(std::string_view bytes);
    // Stops at the bad byte at this offset from m_done.
    bool fail(long long bad);

    ByteEncoding m_encoding;
    // The text, in room that only grows, never filled before it is written.
    std::unique_ptr<char16_t[]> m_units;
    std::size_t m_room = 0;
    std::size_t m_size = 0;
    std::string m_carry; // the first bytes of a character cut by the last piece's end
    long long m_done = 0; // bytes decoded before the carry
    long long m_error = -1;
    bool m_atStart = true; // no UTF-8 character decoded yet: a byte-order mark may come
};

} // namespace quorvel::text
