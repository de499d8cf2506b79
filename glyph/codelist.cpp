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

template <class CharT> void appendByte(std::basic_string<CharT>& out, unsigned value)
{
    out.push_back('0');
    out.push_back(static_cast<CharT>(kHex[value >> 4 & 0xF]));
    out.push_back(static_cast<CharT>(kHex[value & 0xF]));
    out.push_back('H');
}

template <class CharT> std::basic_string<CharT> build(std::u16string_view chars)
{
    std::basic_string<CharT> data;
    std::basic_string<CharT> comment;
    data.reserve(chars.size() * 10 + 40);
    comment.reserve(chars.size() * 12 + 40);
    text::appendText(data, kDataStart);
    text::appendText(comment, kCommentStart);
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const auto code = static_cast<std::uint16_t>(cp936::code(chars[i]));
        if (i)
            data.push_back(',');
        appendByte(data, code >> 8);
        data.push_back(',');
        appendByte(data, code & 0xFF);
        text::appendUnit(comment, chars[i]);
        if (i + 1 < chars.size())
            text::appendText(comment, kGap);
    }
    text::appendText(data, kDataEnd);
    text::appendText(comment, kCommentEnd);
    data.push_back('\r');
    data.push_back('\n');
    return data + comment;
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
