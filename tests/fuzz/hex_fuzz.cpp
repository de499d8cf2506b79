// SPDX-License-Identifier: GPL-3.0-or-later
// The Unifont .hex parser, then drawing what it read into cells of two sizes.
#include "fuzzinput.h"

#include "glyph/render/hexfont.h"

#include <sstream>
#include <vector>

using namespace quorvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (const GlyphSize cell : { fullWidth(16), halfWidth(24) }) {
        std::istringstream in(std::string(fuzz::asText(data, size)));
        try {
            render::HexFont font = render::HexFont::parse(in, "fuzz.hex", cell);
            std::vector<std::uint8_t> out(cell.imageBytes());
            for (const char32_t c : { U'\u6C49', U'A', U'\u4E00', U'\0', U'\uFFFF' })
                font.draw(c, out);
        } catch (const render::RenderError&) {
        }
    }
    return 0;
}
