// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontimage.h"

#include "glyph/font/glyph.h"
#include "glyph/render/cell.h"
#include "glyph/text/textunits.h"
#include "platform/cp936.h"

#include <algorithm>
#include <memory>
#include <span>
#include <thread>

namespace quorvel::mkfont {

char16_t characterAt(const ImageShape& shape, std::uint32_t index)
{
    const std::uint16_t code = shape.codeAt(index);
    if (shape.kind == ImageKind::Ascii)
        return code >= 0x20 && code <= 0x7E ? static_cast<char16_t>(code) : u'\0';
    return cp936::character(code);
}

namespace {

// What drawing one run of positions found: the image's counts, and the
// run's first failure.
struct RunCounts {
    int assigned = 0, assignedFound = 0, privateUse = 0, privateUseFound = 0, failed = 0, lit = 0;
    std::string firstFailure;
};

// Draws positions [first, last) of the image into bytes.
RunCounts drawRun(render::GlyphSource& source, const ImageShape& shape, std::uint32_t first,
    std::uint32_t last, std::span<std::uint8_t> bytes)
{
    const std::size_t glyphBytes = shape.glyphSize().imageBytes();
    RunCounts c;
    for (std::uint32_t index = first; index < last; ++index) {
        const char16_t ch = characterAt(shape, index);
        if (ch == 0)
            continue;
        const bool privateUse = ch >= 0xE000 && ch <= 0xF8FF;
        ++(privateUse ? c.privateUse : c.assigned);
        const std::span<std::uint8_t> out = bytes.subspan(index * glyphBytes, glyphBytes);
        switch (source.draw(ch, out)) {
        case render::Drawn::Missing:
            break;
        case render::Drawn::Failed:
            if (c.failed++ == 0) {
                c.firstFailure = text::codePoint(ch) + ": " + source.failure();
            }
            break;
        case render::Drawn::Glyph:
            ++(privateUse ? c.privateUseFound : c.assignedFound);
            c.lit += isBlankGlyph(out) ? 0 : 1;
            break;
        }
    }
    return c;
}

// Below this many positions a second thread costs more than it saves.
constexpr std::uint32_t kPositionsPerThread = 512;

} // namespace

FontImage buildFontImage(render::GlyphSource& source, const ImageShape& shape)
{
    FontImage image;
    image.bytes.assign(shape.fileBytes(), 0);
    const std::uint32_t count = shape.glyphCount();
    // Each thread draws one run of positions with a font of its own (a source
    // not worth it, or that cannot be opened again, draws alone); the runs'
    // counts then add up in order, so that they and the first failure are
    // those of drawing one position after the other.
    std::vector<std::unique_ptr<render::GlyphSource>> others;
    const unsigned wanted = std::clamp<unsigned>(
        std::thread::hardware_concurrency(), 1, std::max<std::uint32_t>(1, count / kPositionsPerThread));
    for (unsigned k = 1; k < wanted; ++k) {
        std::unique_ptr<render::GlyphSource> other = source.another();
        if (!other)
            break;
        others.push_back(std::move(other));
    }
    const std::uint32_t threads = static_cast<std::uint32_t>(others.size()) + 1;
    const std::uint32_t share = (count + threads - 1) / threads;
    std::vector<RunCounts> runs(threads);
    {
        std::vector<std::jthread> pool;
        for (std::uint32_t k = 1; k < threads; ++k)
            pool.emplace_back([&, k] {
                runs[k] = drawRun(*others[k - 1], shape, std::min(count, k * share),
                    std::min(count, (k + 1) * share), image.bytes);
            });
        runs[0] = drawRun(source, shape, 0, std::min(count, share), image.bytes);
    }
    for (const RunCounts& c : runs) {
        image.assigned += c.assigned;
        image.assignedFound += c.assignedFound;
        image.privateUse += c.privateUse;
        image.privateUseFound += c.privateUseFound;
        image.lit += c.lit;
        if (image.failed == 0 && c.failed)
            image.firstFailure = c.firstFailure;
        image.failed += c.failed;
    }
    return image;
}

std::vector<std::uint8_t> encodeImage(
    const std::vector<std::uint8_t>& image, const ImageShape& shape, const Layout& layout)
{
    const GlyphSize size = shape.glyphSize();
    const std::size_t from = size.imageBytes(), to = encodedBytes(size, layout.scan);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(shape.glyphCount()) * to);
    for (std::size_t g = 0; g < shape.glyphCount(); ++g)
        encodeGlyph(
            std::span(image).subspan(g * from, from), size, layout, std::span(out).subspan(g * to, to));
    return out;
}

} // namespace quorvel::mkfont
