// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/text/piecedecoder.h"

#include "glyph/text/textunits.h"
#include "platform/cp936.h"

#include <algorithm>

namespace quorvel::text {
namespace {

// The length of the UTF-8 sequence that this byte leads, or 0 for a byte that
// leads none (ASCII, a continuation byte, or one never in UTF-8).
std::size_t utf8Length(unsigned char b)
{
    if (b >= 0xC2 && b <= 0xDF)
        return 2;
    if (b >= 0xE0 && b <= 0xEF)
        return 3;
    if (b >= 0xF0 && b <= 0xF4)
        return 4;
    return 0;
}

// How many of the bytes come before a UTF-8 sequence that their end cuts:
// the last lead byte among the last three, when its sequence runs past the end.
std::size_t utf8Whole(std::string_view bytes)
{
    const std::size_t n = bytes.size();
    for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
        const auto b = static_cast<unsigned char>(bytes[n - back]);
        if ((b & 0xC0) == 0x80)
            continue;
        return utf8Length(b) > back ? n - back : n;
    }
    return n;
}

} // namespace

PieceDecoder::PieceDecoder(ByteEncoding encoding)
    : m_encoding(encoding)
{
}

bool PieceDecoder::decode(std::string_view piece)
{
    m_size = 0;
    if (failed())
        return false;
    // Room for a character cut by the last piece beside this one's text, so
    // that the text of pieces of one size always fits where the last one was.
    if (const std::size_t room = piece.size() + 2; room > m_room) {
        m_units.reset(new char16_t[room]);
        m_room = room;
    }
    // A character cut by the last piece's end, completed by this one's first bytes.
    if (!m_carry.empty()) {
        const std::size_t length
            = m_encoding == ByteEncoding::Utf8 ? utf8Length(static_cast<unsigned char>(m_carry[0])) : 2;
        const std::size_t more = std::min(length - m_carry.size(), piece.size());
        m_carry.append(piece.substr(0, more));
        piece.remove_prefix(more);
        if (m_carry.size() < length)
            return true;
        if (const long long bad = append(m_carry); bad >= 0)
            return fail(bad);
        m_done += static_cast<long long>(length);
        m_carry.clear();
    }
    const std::size_t whole = m_encoding == ByteEncoding::Utf8 ? utf8Whole(piece) : piece.size();
    long long bad = append(piece.substr(0, whole));
    std::size_t done = whole;
    // A lead byte at the end waits for its trail byte.
    if (m_encoding == ByteEncoding::Gbk && bad >= 0 && bad == static_cast<long long>(piece.size()) - 1
        && cp936::isLeadByte(static_cast<unsigned char>(piece.back()))) {
        bad = -1;
        done = piece.size() - 1;
    }
    if (bad >= 0)
        return fail(bad);
    m_done += static_cast<long long>(done);
    m_carry.assign(piece.substr(done));
    return true;
}

long long PieceDecoder::append(std::string_view bytes)
{
    char16_t* const start = m_units.get() + m_size;
    char16_t* end;
    long long bad;
    if (m_encoding == ByteEncoding::Utf8) {
        const UnitsWritten w = writeUtf8Units(bytes, start);
        end = w.end;
        bad = w.errorOffset;
    } else {
        const cp936::DecodedInto d = cp936::decodeInto(bytes, start);
        end = d.end;
        bad = d.errorOffset;
    }
    if (m_encoding == ByteEncoding::Utf8 && m_atStart && end > start) {
        m_atStart = false;
        if (*start == u'\uFEFF')
            end = std::copy(start + 1, end, start);
    }
    m_size += static_cast<std::size_t>(end - start);
    return bad;
}

bool PieceDecoder::fail(long long bad)
{
    m_error = m_done + bad;
    m_carry.clear();
    return false;
}

bool PieceDecoder::finish()
{
    if (!failed() && !m_carry.empty())
        m_error = m_done;
    m_carry.clear();
    return !failed();
}

} // namespace quorvel::text
