// SPDX-License-Identifier: GPL-3.0-or-later
// The window's three texts as a format: the code list, then the glyphs in
// horizontal bytes, then in vertical bytes, each under its panel's caption;
// or one text alone, exactly as its box holds it.
#include "glyph/layout/layout.h"
#include "glyph/run/bitmaprun.h"
#include "glyph/text/textunits.h"
#include "glyph/write/codelist.h"
#include "glyph/write/glyphtext.h"
#include "glyph/write/outputsink.h"
#include "glyph/write/writerparts.h"
#include "glyph/write/writers.h"
#include "platform/cp936.h"

#include <stdexcept>

namespace quorvel::writers {
namespace {

struct PanelText {
    const BitmapRun& run;
    TextEncoding encoding;
    OutputSink& sink;

    void caption(Panel panel) const
    {
        std::string& out = sink.buffer();
        if (encoding == TextEncoding::Gbk)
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
            appendCodeData(sink.buffer(), chars, i, i + kSlice, encoding);
            if (!sink.flush())
                return false;
        }
        for (std::size_t i = 0; i == 0 || i < chars.size(); i += kSlice) {
            appendCodeNames(sink.buffer(), chars, i, i + kSlice, encoding);
            if (!sink.flush())
                return false;
        }
        return true;
    }

    // The glyph text in font bytes (horizontal) or pages (vertical), a line a
    // page of eight rows: eight rows' bytes, or one page's columns (two lines
    // of 16 for the window's 16 x 16). The glyphs are encoded a slice at a
    // time, as they are written.
    bool glyphs(const Layout& layout) const
    {
        const GlyphSize size = run.glyphSize();
        const std::size_t lineBytes = layout.scan == Scan::Rows
            ? 8 * static_cast<std::size_t>(size.rowBytes())
            : static_cast<std::size_t>(size.width);
        parts::Slices slices(run, layout);
        const std::u16string_view chars = run.chars();
        return parts::eachSlice(run.size(), sink, [&](std::size_t first, std::size_t count) {
            appendGlyphText(sink.buffer(), chars.substr(first, count), slices.encoded(first, count),
                slices.glyphBytes(), lineBytes, encoding);
        });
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

bool panels(const BitmapRun& run, const FormatOptions& options, OutputSink& sink)
{
    const PanelText w { run, options.encoding, sink };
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
