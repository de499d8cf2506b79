// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontregistry.h"

#include <algorithm>
#include <array>
#include <string>

namespace quorvel::platform {
namespace {

constexpr std::array kStyleWords { "Regular", "Bold", "Italic", "Oblique", "Light", "Semilight", "SemiLight",
    "Semibold", "SemiBold", "Demibold", "Medium", "Black", "Heavy", "Thin", "ExtraLight", "ExtraBold",
    "Condensed" };

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

bool isStyleWord(std::string_view word)
{
    for (std::string_view w : kStyleWords)
        if (word == w)
            return true;
    return false;
}

// A bitmap font's sizes: "8,10,12" or "8".
bool isSizeList(std::string_view word)
{
    if (word.empty())
        return false;
    for (char c : word)
        if ((c < '0' || c > '9') && c != ',')
            return false;
    return true;
}

std::string joined(const std::vector<std::string_view>& words, std::size_t from, std::size_t to)
{
    std::string out;
    for (std::size_t i = from; i < to; ++i) {
        if (!out.empty())
            out += ' ';
        out += words[i];
    }
    return out;
}

// "Arial Bold Italic" -> family "Arial", style "Bold Italic"; no style words
// make the style "Regular".
SystemFont face(std::string_view text, const std::filesystem::path& file, int index)
{
    std::vector<std::string_view> words;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t end = std::min(text.find(' ', i), text.size());
        if (end > i)
            words.push_back(text.substr(i, end - i));
        i = end + 1;
    }
    std::size_t familyEnd = words.size();
    while (familyEnd > 1 && isStyleWord(words[familyEnd - 1]))
        --familyEnd;
    std::string style = joined(words, familyEnd, words.size());
    return { joined(words, 0, familyEnd), style.empty() ? "Regular" : style, file, index, std::nullopt };
}

} // namespace

std::vector<SystemFont> fontsOfRegistryEntry(std::string_view name, const std::filesystem::path& file)
{
    name = trimmed(name);
    // The font's kind, "(TrueType)", or a bitmap font's sizes.
    if (!name.empty() && name.back() == ')') {
        if (const std::size_t open = name.rfind('('); open != std::string_view::npos)
            name = trimmed(name.substr(0, open));
    } else if (const std::size_t blank = name.rfind(' ');
               blank != std::string_view::npos && isSizeList(name.substr(blank + 1))) {
        name = trimmed(name.substr(0, blank));
    }
    std::vector<SystemFont> fonts;
    // "@SimSun": the vertical-writing twin of a face, not a face to choose.
    if (!name.empty() && name.front() == '@')
        return fonts;
    int index = 0;
    while (!name.empty()) {
        const std::size_t amp = name.find(" & ");
        const std::string_view part = name.substr(0, amp);
        if (!trimmed(part).empty())
            fonts.push_back(face(part, file, index));
        ++index;
        if (amp == std::string_view::npos)
            break;
        name.remove_prefix(amp + 3);
    }
    return fonts;
}

} // namespace quorvel::platform
