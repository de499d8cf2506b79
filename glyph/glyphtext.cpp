#include "glyphtext.h"

#include "textunits.h"

#include <array>

namespace quorvel {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";
constexpr std::size_t kItemsPerLine = 16;

template <class CharT>
void appendLine(std::basic_string<CharT>& out, const std::uint8_t* bytes, char16_t label)
{
    // "{0xHH,0xHH,...,0xHH},//" : one item is 5 units, the last one without its comma.
    std::array<CharT, 1 + kItemsPerLine * 5 - 1 + 4> line;
    std::size_t n = 0;
    line[n++] = '{';
    for (std::size_t k = 0; k < kItemsPerLine; ++k) {
        if (k)
            line[n++] = ',';
        line[n++] = '0';
        line[n++] = 'x';
        line[n++] = static_cast<CharT>(kHex[bytes[k] >> 4]);
        line[n++] = static_cast<CharT>(kHex[bytes[k] & 0xF]);
    }
    for (char c : { '}', ',', '/', '/' })
        line[n++] = static_cast<CharT>(c);
    out.append(line.data(), n);
    text::appendUnit(out, label);
    out.push_back('\r');
    out.push_back('\n');
}

template <class CharT>
std::basic_string<CharT> build(std::u16string_view chars, std::span<const Glyph> glyphs)
{
    std::basic_string<CharT> out;
    const std::size_t count = std::min(chars.size(), glyphs.size());
    out.reserve(count * 2 * (84 + sizeof(char16_t) * 3 / sizeof(CharT) + 2));
    for (std::size_t i = 0; i < count; ++i) {
        appendLine(out, glyphs[i].data(), chars[i]);
        appendLine(out, glyphs[i].data() + kItemsPerLine, chars[i]);
    }
    return out;
}

} // namespace

std::u16string glyphText(std::u16string_view chars, std::span<const Glyph> glyphs)
{
    return build<char16_t>(chars, glyphs);
}

std::string glyphTextUtf8(std::u16string_view chars, std::span<const Glyph> glyphs)
{
    return build<char>(chars, glyphs);
}

} // namespace quorvel
