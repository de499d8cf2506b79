// SPDX-License-Identifier: GPL-3.0-or-later
// Input decoding: UTF-8 and code page 936 (GBK), each checked against its
// own encoder and, read in pieces, against itself read whole; then the
// selection of characters, whole and in pieces.
#include "fuzzinput.h"

#include "glyph/run/selection.h"
#include "glyph/text/piecedecoder.h"
#include "glyph/text/textunits.h"
#include "platform/cp936.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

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

    // In three pieces, cut where the first two bytes say.
    const std::size_t cut1 = size ? data[0] % (size + 1) : 0;
    const std::size_t cut2 = size > 1 ? cut1 + data[1] % (size - cut1 + 1) : cut1;
    for (const text::ByteEncoding encoding : { text::ByteEncoding::Utf8, text::ByteEncoding::Gbk }) {
        const bool isUtf8 = encoding == text::ByteEncoding::Utf8;
        std::u16string whole = isUtf8 ? utf8.text : gbk.text;
        if (isUtf8 && !whole.empty() && whole.front() == u'\uFEFF')
            whole.erase(0, 1);
        text::PieceDecoder decoder(encoding);
        std::u16string read;
        bool holds = true;
        const std::pair<std::size_t, std::size_t> pieces[] = { { 0, cut1 }, { cut1, cut2 }, { cut2, size } };
        for (const auto& [from, to] : pieces) {
            if (!holds)
                break;
            holds = decoder.decode(bytes.substr(from, to - from));
            read += decoder.text();
        }
        if (holds)
            decoder.finish();
        if (read != whole || decoder.errorOffset() != (isUtf8 ? utf8.errorOffset : gbk.errorOffset))
            std::abort();
    }

    for (const std::u16string* text : { &utf8.text, &gbk.text })
        for (const bool halfWidth : { false, true }) {
            SelectionRules rules;
            rules.halfWidth = halfWidth;
            rules.sorted = !halfWidth;
            rules.limit = 64;
            const Selection s = selectCharacters(*text, rules);
            if (s.chars.size() > rules.limit)
                std::abort();
            const std::size_t cut = std::min(cut1, text->size());
            Selector pieces(rules);
            pieces.take(std::u16string_view(*text).substr(0, cut));
            pieces.take(std::u16string_view(*text).substr(cut));
            const Selection p = pieces.finish();
            if (p.chars != s.chars || p.dropped != s.dropped || p.unencodable != s.unencodable)
                std::abort();
        }
    return 0;
}
