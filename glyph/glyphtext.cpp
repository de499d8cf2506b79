#include "glyphtext.h"

#include "textunits.h"

#include <array>

namespace quorvel {
namespace {

constexpr std::size_t kItemsPerLine = 16;
constexpr std::size_t kItemChars = 5; // "0xHH,"
constexpr std::size_t kLineChars = 1 + kItemsPerLine * kItemChars + 3; // "{" items "},//" less the last ","

// "0xHH," for every byte value, so a line is built by copying 16 items.
constexpr std::array<std::array<char, kItemChars>, 256> kItems = [] {
    constexpr char hex[] = "0123456789ABCDEF";
    std::array<std::array<char, kItemChars>, 256> t {};
    for (std::size_t v = 0; v < 256; ++v)
        t[v] = { '0', 'x', hex[v >> 4], hex[v & 0xF], ',' };
    return t;
}();

// Writes one line at p and returns the end: "{" 16 items "},//" label CR LF.
template <class CharT>
CharT* writeLine(CharT* p, const std::uint8_t* bytes, const std::basic_string<CharT>& label)
{
    *p++ = '{';
    for (std::size_t k = 0; k < kItemsPerLine; ++k) {
        const auto& item = kItems[bytes[k]];
        p[0] = static_cast<CharT>(item[0]);
        p[1] = static_cast<CharT>(item[1]);
        p[2] = static_cast<CharT>(item[2]);
        p[3] = static_cast<CharT>(item[3]);
        p[4] = static_cast<CharT>(item[4]);
        p += kItemChars;
    }
    p[-1] = '}'; // in place of the sixteenth item's comma
    *p++ = ',';
    *p++ = '/';
    *p++ = '/';
    for (CharT c : label)
        *p++ = c;
    *p++ = '\r';
    *p++ = '\n';
    return p;
}

template <class CharT>
std::basic_string<CharT> build(std::u16string_view chars, std::span<const Glyph> glyphs)
{
    const std::size_t count = std::min(chars.size(), glyphs.size());
    // Room for the longest label (three UTF-8 bytes for a BMP character),
    // cut to the length written at the end; no per-byte capacity checks.
    constexpr std::size_t kMaxLabel = sizeof(CharT) == 1 ? 3 : 1;
    std::basic_string<CharT> out(count * 2 * (kLineChars + kMaxLabel + 2), CharT());
    CharT* p = out.data();
    std::basic_string<CharT> label;
    for (std::size_t i = 0; i < count; ++i) {
        label.clear();
        text::appendUnit(label, chars[i]);
        p = writeLine(p, glyphs[i].data(), label);
        p = writeLine(p, glyphs[i].data() + kItemsPerLine, label);
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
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
