// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/text/piecedecoder.h"

#include "glyph/text/textunits.h"
#include "platform/cp936.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace quorvel;
using text::ByteEncoding;

struct Decoded {
    std::u16string text;
    long long errorOffset = -1;
};

// The bytes given to a decoder in pieces that end at the cuts.
Decoded inPieces(ByteEncoding encoding, std::string_view bytes, const std::vector<std::size_t>& cuts)
{
    text::PieceDecoder decoder(encoding);
    Decoded d;
    std::size_t from = 0;
    bool holds = true;
    for (std::size_t k = 0; k <= cuts.size() && holds; ++k) {
        const std::size_t to = k < cuts.size() ? cuts[k] : bytes.size();
        holds = decoder.decode(bytes.substr(from, to - from));
        d.text += decoder.text();
        from = to;
    }
    if (holds)
        decoder.finish();
    d.errorOffset = decoder.errorOffset();
    return d;
}

// Every way of reading in pieces ends as reading all the bytes at once does:
// the same text, and the same offset for the first bad byte, wherever the
// pieces cut a character.
TEST(PieceDecoder, PiecesReadAsTheWhole)
{
    struct Case {
        ByteEncoding encoding;
        std::string bytes;
        std::u16string text; // up to the bad byte
        long long errorOffset = -1;
    };
    const ByteEncoding utf8 = ByteEncoding::Utf8, gbk = ByteEncoding::Gbk;
    // clang-format off
    const std::vector<Case> cases = {
        {utf8, "",                          u""},
        {utf8, "汉字 ab",                   u"汉字 ab"},
        {utf8, "\xef\xbb\xbf汉",            u"汉"},             // the byte-order mark dropped
        {utf8, "\xef\xbb\xbf\xef\xbb\xbf",  u"\ufeff"},         // only the first
        {utf8, "a\xef\xbb\xbf",             u"a\ufeff"},        // only at the start
        {utf8, "😀€\xc3\xa9",               u"😀€é"},
        {utf8, "汉\xe5\xad",                u"汉", 3},           // cut by the end
        {utf8, "汉\xe5" "a字",              u"汉", 3},           // cut by a byte that continues nothing
        {utf8, "ab\xc0\x80",                u"ab", 2},           // an overlong form
        {utf8, "汉字\xed\xa0\x80",          u"汉字", 6},          // a surrogate
        {utf8, "a\xf5\x80\x80\x80",         u"a", 1},
        {utf8, "\xf0\x9f\x98",              u"", 0},
        {gbk,  "",                          u""},
        {gbk,  "\xd7\xd6 \xba\xba\x80",     u"字 汉€"},
        {gbk,  "ab\xba",                    u"ab", 2},          // a lead byte at the end
        {gbk,  "\xba\xba\n\xff",            u"汉\n", 3},
        {gbk,  "\xba\x7f\xba\xba",          u"", 0},            // 0x7F is no trail byte
        {gbk,  "\xef\xbb\xbf",              cp936::decode("\xef\xbb").text, 2},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << &c - cases.data());
        const Decoded whole = inPieces(c.encoding, c.bytes, {});
        EXPECT_EQ(whole.text, c.text);
        EXPECT_EQ(whole.errorOffset, c.errorOffset);
        for (std::size_t cut = 0; cut <= c.bytes.size(); ++cut) {
            const Decoded two = inPieces(c.encoding, c.bytes, { cut });
            EXPECT_EQ(two.text, c.text) << "cut at " << cut;
            EXPECT_EQ(two.errorOffset, c.errorOffset) << "cut at " << cut;
        }
        std::vector<std::size_t> everyByte;
        for (std::size_t i = 0; i < c.bytes.size(); ++i)
            everyByte.push_back(i);
        const Decoded bytes = inPieces(c.encoding, c.bytes, everyByte);
        EXPECT_EQ(bytes.text, c.text) << "byte by byte";
        EXPECT_EQ(bytes.errorOffset, c.errorOffset) << "byte by byte";
    }
}

} // namespace
