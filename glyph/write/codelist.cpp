// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/write/codelist.h"

#include "glyph/text/textunits.h"
#include "glyph/write/outputsink.h"
#include "platform/cp936.h"

#include <algorithm>
#include <cstring>

namespace quorvel {
namespace {

constexpr std::u16string_view kDataStart = u"DB    ";
constexpr std::u16string_view kDataEnd = u" ;汉字内码表(高位在前,低位在后)";
constexpr std::u16string_view kCommentStart = u";     ";
constexpr std::size_t kGapSpaces = 8; // between two characters of the comment line
constexpr std::u16string_view kCommentEnd = u"        ;汉字字符";

// The two encodings of the text: UTF-8 bytes, code page 936 bytes.
struct Utf8 {
    static void text(std::string& out, std::u16string_view s) { text::appendText(out, s); }
    static char* unit(char* p, char16_t c) { return text::writeUnit(p, c); }
};
struct Gbk {
    static void text(std::string& out, std::u16string_view s) { out += cp936::encode(s); }
    static char* unit(char* p, char16_t c) { return cp936::writeUnit(p, c); }
};

// "0HH" and "H" of one code byte, written at p.
char* writeByte(char* p, unsigned value)
{
    p[0] = '0';
    p[1] = text::kHexDigits[value >> 4 & 0xF];
    p[2] = text::kHexDigits[value & 0xF];
    p[3] = 'H';
    return p + 4;
}

// The data line's part for chars[begin, end): "0HHH,0HHH" per character, ","
// between, the line's start before the first and its end after the last.
template <class Form>
void appendData(std::string& out, std::u16string_view chars, std::size_t begin, std::size_t end)
{
    if (begin == 0)
        Form::text(out, kDataStart);
    if (begin < end) {
        appendWritten(out, (end - begin) * 10 - (begin == 0 ? 1 : 0), [&](char* p) {
            for (std::size_t i = begin; i < end; ++i) {
                const auto code = static_cast<std::uint16_t>(cp936::code(chars[i]));
                if (i)
                    *p++ = ',';
                p = writeByte(p, code >> 8);
                *p++ = ',';
                p = writeByte(p, code & 0xFF);
            }
            return p;
        });
    }
    if (end == chars.size()) {
        Form::text(out, kDataEnd);
        out.push_back('\r');
        out.push_back('\n');
    }
}

// The comment line's part for chars[begin, end): the characters, a gap between.
template <class Form>
void appendNames(std::string& out, std::u16string_view chars, std::size_t begin, std::size_t end)
{
    if (begin == 0)
        Form::text(out, kCommentStart);
    // Room for a gap and the longest character (three UTF-8 bytes) each, cut
    // to what was written.
    appendWritten(out, (end - begin) * (kGapSpaces + 3), [&](char* p) {
        for (std::size_t i = begin; i < end; ++i) {
            if (i) {
                std::memset(p, ' ', kGapSpaces);
                p += kGapSpaces;
            }
            p = Form::unit(p, chars[i]);
        }
        return p;
    });
    if (end == chars.size())
        Form::text(out, kCommentEnd);
}

// A range within the list, clamped so that begin <= end <= chars.size().
void clamp(std::u16string_view chars, std::size_t& begin, std::size_t& end)
{
    end = std::min(end, chars.size());
    begin = std::min(begin, end);
}

} // namespace

void appendCodeData(
    std::string& out, std::u16string_view chars, std::size_t begin, std::size_t end, TextEncoding encoding)
{
    clamp(chars, begin, end);
    (encoding == TextEncoding::Gbk ? appendData<Gbk> : appendData<Utf8>)(out, chars, begin, end);
}

void appendCodeNames(
    std::string& out, std::u16string_view chars, std::size_t begin, std::size_t end, TextEncoding encoding)
{
    clamp(chars, begin, end);
    (encoding == TextEncoding::Gbk ? appendNames<Gbk> : appendNames<Utf8>)(out, chars, begin, end);
}

} // namespace quorvel
