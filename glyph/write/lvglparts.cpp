// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/write/lvglparts.h"

#include "glyph/text/textunits.h"
#include "glyph/write/format.h"

#include <string>

namespace quorvel::writers::lvglparts {
namespace {

// A run of consecutive code points at least this long gets a map of its own,
// which holds no list. Shorter runs stay in a sparse map: LVGL tries the maps
// one after another for every character it draws, so fewer maps draw faster.
constexpr std::size_t kOwnMapFrom = 64;

// A sparse map's code points lie within 65,535 of its first.
constexpr char32_t kLongestRange = 0xFFFF;

} // namespace

std::vector<Cmap> cmapsOf(const std::vector<GlyphBox>& glyphs)
{
    std::vector<Cmap> maps;
    Cmap* sparse = nullptr;
    std::size_t i = 0;
    while (i < glyphs.size()) {
        std::size_t end = i + 1;
        while (end < glyphs.size() && glyphs[end].code == glyphs[end - 1].code + 1)
            ++end;
        if (end - i >= kOwnMapFrom) {
            for (std::size_t from = i; from < end; from += kLongestRange) {
                const std::size_t to = std::min(end, from + kLongestRange);
                maps.push_back({ glyphs[from].code, static_cast<std::uint32_t>(to - from),
                    static_cast<std::uint32_t>(from + 1), CmapType::Format0Tiny, {} });
            }
            sparse = nullptr;
            i = end;
            continue;
        }
        for (; i < end; ++i) {
            const char32_t c = glyphs[i].code;
            if (!sparse || c - sparse->rangeStart >= kLongestRange) {
                maps.push_back({ c, 0, static_cast<std::uint32_t>(i + 1), CmapType::SparseTiny, {} });
                sparse = &maps.back();
            }
            sparse->offsets.push_back(static_cast<std::uint16_t>(c - sparse->rangeStart));
            sparse->rangeLength = c - sparse->rangeStart + 1;
        }
    }
    return maps;
}

void checkGlyphCount(std::size_t glyphs, std::string_view format)
{
    // Ids 1 to 65,535: 0 is LVGL's "no glyph".
    constexpr std::size_t kMost = 65535;
    if (glyphs > kMost)
        throw FormatError("--format " + std::string(format) + ": " + text::grouped(glyphs)
            + " glyphs, and an LVGL font holds at most " + text::grouped(kMost));
}

} // namespace quorvel::writers::lvglparts
