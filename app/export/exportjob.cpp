// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/export/exportjob.h"

#include "app/font/fontsource.h"
#include "glyph/run/glyphrun.h"
#include "glyph/font/hzk16font.h"
#include "glyph/layout/layout.h"
#include "glyph/write/outputsink.h"
#include "glyph/text/textunits.h"

#include <algorithm>

namespace quorvel {
namespace {

constexpr std::size_t kStatusCharacters = 20;

std::u16string utf16(std::string_view utf8)
{
    return text::fromUtf8(utf8).text;
}

std::u16string number(std::size_t n)
{
    return utf16(text::grouped(n));
}

} // namespace

ExportResult runExport(const ExportRequest& request)
{
    ExportResult r;
    const ExportChoices& c = request.choices;
    if (const auto problems = choiceProblems(c); !problems.empty()) {
        r.error = problems.front();
        return r;
    }

    // The font opened from a file stays whole: a drawn one has the counts of
    // the glyphs it failed to draw.
    FontOpen opened;
    if (c.fontSource == FontSource::Window && !c.selection.halfWidth) {
        if (!request.windowFont) {
            r.error = u"没有字库 HZK16.GBK";
            return r;
        }
        opened.font = std::make_unique<Hzk16Font>(request.windowFont);
    } else {
        FontRequest fr;
        fr.path = fontFile(c, { {}, request.windowHalfFont });
        if (sourceHasSize(c.fontSource))
            fr.size = c.size;
        fr.face = c.fontFace;
        fr.halfWidth = c.selection.halfWidth;
        opened = openGlyphFont(fr);
        if (!opened.ok()) {
            r.error = u"无法打开字体: " + utf16(opened.message);
            r.fontFailed = true;
            return r;
        }
    }
    const GlyphFont* font = opened.font.get();
    r.glyphSize = font->glyphSize();
    r.fontDescription = font->description();

    Selection selection = selectCharacters(request.text, c.selection);
    r.selected = selection.chars.size();
    r.dropped = selection.dropped;
    r.unencodable = std::move(selection.unencodable);
    // As quorvel-cli: a font that fails to draw glyphs it claims, or draws no
    // dot at all, is damaged, and nothing is made from it.
    if (const std::string failure = drawingFailure(opened, selection.chars); !failure.empty()) {
        r.error = u"字体已损坏: " + utf16(failure);
        r.fontFailed = true;
        return r;
    }
    const GlyphRun run(*font, std::move(selection.chars));
    r.missing = run.blankGlyphs();

    r.previewCount = std::min(request.previewGlyphs, run.size());
    r.preview.resize(r.previewCount * r.glyphSize.imageBytes());
    run.lookup(0, r.previewCount, r.preview);

    // As quorvel-cli --strict: characters that cannot be had, not GBK or
    // blank in the font, leave nothing written.
    if (c.strict && (!r.missing.empty() || !r.unencodable.empty())) {
        r.refused = true;
        return r;
    }
    OutputSink sink;
    if (!writeFormat(run, formatOptions(c), sink)) {
        r.error = u"无法生成: " + utf16(sink.error());
        return r;
    }
    r.bytes = std::move(sink.collected());
    const FormatOptions options = formatOptions(c);
    if (!targetNote(options, run.size(), r.glyphSize).empty())
        r.avrTableTooLarge = run.size() * encodedBytes(r.glyphSize, options.layout.scan);
    return r;
}

std::u16string statusText(const ExportResult& r)
{
    if (!r.error.empty())
        return r.error;
    std::u16string s = number(r.selected) + u" 个字符";
    if (r.selected != 0)
        s += u", " + utf16(std::to_string(r.glyphSize.width)) + u"×"
            + utf16(std::to_string(r.glyphSize.height)) + u", " + number(r.bytes.size()) + u" 字节";
    if (r.dropped)
        s += u", 另有 " + number(r.dropped) + u" 个超出上限";
    if (!r.missing.empty()) {
        s += u"; " + number(r.missing.size()) + u" 个没有字形: ";
        const std::size_t shown = std::min(r.missing.size(), kStatusCharacters);
        s.append(r.missing.begin(), r.missing.begin() + static_cast<std::ptrdiff_t>(shown));
        if (shown < r.missing.size())
            s += u"…";
    }
    if (!r.unencodable.empty())
        s += u"; " + number(r.unencodable.size()) + u" 个字符不在 GBK 中";
    if (r.refused)
        s += u" (严格: 不输出)";
    if (r.avrTableTooLarge)
        s += u"; 字模表 " + number(r.avrTableTooLarge) + u" 字节, 超过 avr-gcc 单个数组的上限 "
            + number(kAvrLargestArray) + u" 字节: 请分成几个表, 或导出二进制";
    return s;
}

std::string bytesAsCText(std::string_view bytes)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string s;
    s.reserve(bytes.size() * 5 + bytes.size() / 8);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        s += "0x";
        s += kHex[b >> 4];
        s += kHex[b & 15];
        s += ',';
        if (i % 16 == 15 || i + 1 == bytes.size())
            s += "\r\n";
    }
    return s;
}

} // namespace quorvel
