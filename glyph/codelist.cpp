#include "codelist.h"

#include "platform/cp936.h"
#include "textunits.h"

namespace quorvel {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";
constexpr std::u16string_view kDataStart = u"DB    ";
constexpr std::u16string_view kDataEnd = u" ;汉字内码表(高位在前,低位在后)";
constexpr std::u16string_view kCommentStart = u";     ";
constexpr std::u16string_view kGap = u"        ";
constexpr std::u16string_view kCommentEnd = u"        ;汉字字符";

// "0HH" and "H" of one code byte, written at p.
template <class CharT> CharT* writeByte(CharT* p, unsigned value)
{
    p[0] = '0';
    p[1] = static_cast<CharT>(kHex[value >> 4 & 0xF]);
    p[2] = static_cast<CharT>(kHex[value & 0xF]);
    p[3] = 'H';
    return p + 4;
}

template <class CharT> std::basic_string<CharT> build(std::u16string_view chars)
{
    std::basic_string<CharT> out;
    out.reserve(chars.size() * 22 + 80);
    text::appendText(out, kDataStart);
    // The data line's items, written in place: "0HHH,0HHH" per character, "," between.
    if (!chars.empty()) {
        const std::size_t start = out.size();
        out.resize(start + chars.size() * 10 - 1);
        CharT* p = out.data() + start;
        for (std::size_t i = 0; i < chars.size(); ++i) {
            const auto code = static_cast<std::uint16_t>(cp936::code(chars[i]));
            if (i)
                *p++ = ',';
            p = writeByte(p, code >> 8);
            *p++ = ',';
            p = writeByte(p, code & 0xFF);
        }
    }
    text::appendText(out, kDataEnd);
    out.push_back('\r');
    out.push_back('\n');
    text::appendText(out, kCommentStart);
    std::basic_string<CharT> gap;
    text::appendText(gap, kGap);
    for (std::size_t i = 0; i < chars.size(); ++i) {
        text::appendUnit(out, chars[i]);
        if (i + 1 < chars.size())
            out.append(gap);
    }
    text::appendText(out, kCommentEnd);
    return out;
}

} // namespace

std::u16string codeList(std::u16string_view chars)
{
    return build<char16_t>(chars);
}

std::string codeListUtf8(std::u16string_view chars)
{
    return build<char>(chars);
}

} // namespace quorvel
