// SPDX-License-Identifier: GPL-3.0-or-later
// The window's three texts as a format: the code list, then the glyphs in
// horizontal bytes, then in vertical bytes, each under its panel's caption;
// or one text alone, exactly as its box holds it.
#include "codelist.h"
#include "glyph.h"
#include "glyphrun.h"
#include "glyphtext.h"
#include "layout.h"
#include "outputsink.h"
#include "platform/cp936.h"
#include "textunits.h"
#include "writers.h"

#include <array>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace quorvel::writers {
namespace {

struct PanelText {
    const GlyphRun& run;
    bool gbk;
    OutputSink& sink;

    void caption(Panel panel) const
    {
        std::string& out = sink.buffer();
        if (gbk)
            out += cp936::encode(panelCaption(panel));
        else
            text::appendText(out, panelCaption(panel));
        out += "\r\n";
    }

    // Each character's part of the code list's two lines stands alone, so the
    // lines are made a slice at a time; each has a part even with no character.
    bool codes() const
    {
        constexpr std::size_t kSlice = 4 * OutputSink::kSlice;
        const std::u16string_view chars = run.chars();
        for (std::size_t i = 0; i == 0 || i < chars.size(); i += kSlice) {
            (gbk ? appendCodeDataGbk : appendCodeDataUtf8)(sink.buffer(), chars, i, i + kSlice);
            if (!sink.flush())
                return false;
        }
        for (std::size_t i = 0; i == 0 || i < chars.size(); i += kSlice) {
            (gbk ? appendCodeNamesGbk : appendCodeNamesUtf8)(sink.buffer(), chars, i, i + kSlice);
            if (!sink.flush())
                return false;
        }
        return true;
    }

    // The glyph text in font bytes (horizontal) or pages (vertical); the
    // glyphs are looked up and encoded a slice at a time, as they are written.
    bool glyphs(const Layout& layout) const
    {
        if (run.glyphSize() != GlyphSize { 16, 16 })
            return anySizeGlyphs(layout);
        constexpr std::size_t kSlice = OutputSink::kSlice;
        const std::u16string_view chars = run.chars();
        std::vector<std::uint8_t> image(kSlice * kGlyphBytes);
        std::vector<Glyph> table(kSlice);
        for (std::size_t i = 0; i < chars.size(); i += kSlice) {
            const std::size_t n = std::min(kSlice, chars.size() - i);
            run.lookup(i, n, image);
            for (std::size_t k = 0; k < n; ++k) {
                const std::span<const std::uint8_t> g(image.data() + k * kGlyphBytes, kGlyphBytes);
                if (layout == kImageLayout)
                    std::memcpy(table[k].data(), g.data(), kGlyphBytes);
                else
                    encodeGlyph(g, run.glyphSize(), layout, table[k]);
            }
            (gbk ? appendGlyphTextGbk : appendGlyphTextUtf8)(
                sink.buffer(), chars.substr(i, n), std::span<const Glyph>(table).first(n));
            if (!sink.flush())
                return false;
        }
        return true;
    }

    // Glyphs of another size keep the 16 x 16 text's shape: a line a page of
    // eight rows, that is eight rows' bytes (horizontal) or one page's
    // columns (vertical), each line labelled with its character.
    bool anySizeGlyphs(const Layout& layout) const
    {
        constexpr std::size_t kSlice = OutputSink::kSlice;
        const GlyphSize size = run.glyphSize();
        const std::size_t imageBytes = size.imageBytes();
        const std::size_t encoded = encodedBytes(size, layout.scan);
        const std::size_t lineBytes = layout.scan == Scan::Rows
            ? 8 * static_cast<std::size_t>(size.rowBytes())
            : static_cast<std::size_t>(size.width);
        const std::u16string_view chars = run.chars();
        std::vector<std::uint8_t> image(kSlice * imageBytes);
        std::vector<std::uint8_t> bytes(encoded);
        for (std::size_t i = 0; i < chars.size(); i += kSlice) {
            const std::size_t n = std::min(kSlice, chars.size() - i);
            run.lookup(i, n, image);
            std::string& out = sink.buffer();
            for (std::size_t k = 0; k < n; ++k) {
                encodeGlyph(std::span(image).subspan(k * imageBytes, imageBytes), size, layout, bytes);
                char label[4];
                char* end
                    = gbk ? cp936::writeUnit(label, chars[i + k]) : text::writeUnit(label, chars[i + k]);
                for (std::size_t first = 0; first < encoded; first += lineBytes) {
                    out += '{';
                    for (std::size_t b = first; b < std::min(encoded, first + lineBytes); ++b) {
                        if (b != first)
                            out += ',';
                        out += "0x";
                        out += "0123456789ABCDEF"[bytes[b] >> 4];
                        out += "0123456789ABCDEF"[bytes[b] & 0xF];
                    }
                    out += "},//";
                    out.append(label, end);
                    out += "\r\n";
                }
            }
            if (!sink.flush())
                return false;
        }
        return true;
    }

    bool panel(Panel p) const
    {
        switch (p) {
        case Panel::Codes:
            return codes();
        case Panel::Horizontal:
            return glyphs(kImageLayout);
        case Panel::Vertical:
            return glyphs(kPageLayout);
        case Panel::Preview:
            break;
        }
        throw std::invalid_argument("the preview has no text");
    }
};

} // namespace

bool panels(const GlyphRun& run, const FormatOptions& options, OutputSink& sink)
{
    const PanelText w { run, options.encoding == TextEncoding::Gbk, sink };
    if (options.panel)
        return w.panel(*options.panel);
    // The order of the window's panels; a blank line after each text.
    w.caption(Panel::Codes);
    if (!w.codes())
        return false;
    sink.buffer() += "\r\n\r\n";
    w.caption(Panel::Horizontal);
    if (!w.glyphs(kImageLayout))
        return false;
    sink.buffer() += "\r\n";
    w.caption(Panel::Vertical);
    return w.glyphs(kPageLayout);
}

} // namespace quorvel::writers
