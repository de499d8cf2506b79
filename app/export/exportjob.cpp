// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/export/exportjob.h"

#include "app/font/fontsource.h"
#include "app/job/job.h"
#include "glyph/layout/layout.h"
#include "glyph/run/glyphrun.h"
#include "glyph/text/textunits.h"
#include "glyph/write/outputsink.h"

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

// The first characters of a list as themselves (a control character or a
// lone surrogate by its code point, in brackets), then "…" for the rest.
template <class Char> std::u16string named(const std::vector<Char>& chars)
{
    std::u16string s;
    const std::size_t shown = std::min(chars.size(), kStatusCharacters);
    for (std::size_t i = 0; i < shown; ++i) {
        const auto c = static_cast<char32_t>(chars[i]);
        if (text::unshowable(c))
            s += u"[" + utf16(text::codePoint(c)) + u"]";
        else
            text::appendCharacter(s, c);
    }
    if (shown < chars.size())
        s += u"…";
    return s;
}

} // namespace

job::Request jobRequest(const ExportRequest& request)
{
    const ExportChoices& c = request.choices;
    job::Request job;
    job.font.path = fontFile(c, { {}, request.windowHalfFont });
    if (sourceHasSize(c.fontSource))
        job.font.size = c.size;
    job.font.face = fontFace(c);
    job.selection = c.selection;
    // Choices the format does not take stay at their defaults, as they do
    // on the command line, which names none of them.
    job.format = formatOptions(c);
    const FormatInfo& info = formatInfo(job.format.format);
    const FormatOptions plain;
    if (!info.usesLayout) {
        job.format.layout.scan = plain.layout.scan;
        job.format.layout.bitOrder = plain.layout.bitOrder;
    }
    if (!info.usesInvert)
        job.format.layout.invert = plain.layout.invert;
    if (!info.usesTarget())
        job.format.target = plain.target;
    if (!info.usesName)
        job.format.name = plain.name;
    if (!info.usesPanel)
        job.format.panel = plain.panel;
    if (info.binary)
        job.format.encoding = plain.encoding;
    job.format.proportional = takesProportional(c);
    if (!info.usesLookup) {
        job.format.codes = plain.codes;
        job.format.lookup = plain.lookup;
    }
    // Half-width glyphs alone exclude a mixed table, as on the command line.
    if (!info.mixedRuns || job.selection.halfWidth)
        job.selection.withAscii = false;
    // As on the command line: the lookup's binary search needs each key once,
    // in order, and the keys' order is that of the codes they are.
    job.selection.sorted = job.selection.sorted || job.format.lookup;
    job.selection.unicodeOrder = job.format.codes == CodeKeys::Unicode;
    // A mixed table's half-width glyphs come from ASC<N> beside the window's
    // ASC16, as quorvel-cli looks for it beside itself.
    if (job.selection.withAscii && !request.windowHalfFont.empty())
        job.asciiFontFolders.push_back(request.windowHalfFont.parent_path());
    job.strict = c.strict;
    job.previewGlyphs = request.previewGlyphs;
    return job;
}

ExportResult runExport(const ExportRequest& request)
{
    ExportResult r;
    const ExportChoices& c = request.choices;
    if (const auto problems = choiceProblems(c); !problems.empty()) {
        r.error = problems.front();
        return r;
    }
    const bool windowFont = c.fontSource == FontSource::Window && !c.selection.halfWidth;
    if (windowFont && !request.windowFont) {
        r.error = u"没有字库 HZK16.GBK";
        return r;
    }
    // The window's own font is the one it has loaded; every other (a mixed
    // table's ASCII font among them) is opened from its file.
    const job::Request job = jobRequest(request);
    const job::FontOpener open = [&](const FontRequest& font) {
        if (!windowFont || font.path != job.font.path)
            return openGlyphFont(font);
        FontOpen opened;
        opened.font = request.windowFont;
        return opened;
    };
    OutputSink sink;
    const job::Report report = job::run(
        job, open,
        [&](Selector& selector) {
            selector.take(request.text);
            return true;
        },
        sink);
    r.glyphSize = report.glyphSize;
    r.fontDescription = report.fontDescription;
    r.selected = report.count;
    r.dropped = report.dropped;
    r.unencodable = report.unencodable;
    r.missing = report.blank;
    r.previewCount = report.previewCount;
    r.preview = report.preview;
    r.previewSizes = report.previewSizes;
    switch (report.outcome) {
    case job::Outcome::Written:
        break;
    case job::Outcome::FontFailed:
        r.error = u"无法打开字体: " + utf16(report.font.message);
        r.fontFailed = true;
        return r;
    case job::Outcome::AsciiFontFailed:
        r.error = u"无法打开 ASCII 字体: " + utf16(report.asciiFont.message);
        r.fontFailed = true;
        return r;
    case job::Outcome::DrawingFailed:
        r.error = u"字体已损坏: " + utf16(report.failure);
        r.fontFailed = true;
        return r;
    case job::Outcome::Refused:
        r.refused = true;
        return r;
    case job::Outcome::NoAdvances:
        // A font file chosen as drawn that turns out to be an image.
        r.error = u"等比宽度需要绘制的字体: 字库映像没有步进宽度";
        return r;
    case job::Outcome::InputFailed:
    case job::Outcome::WriteFailed:
    case job::Outcome::Unwritable:
    case job::Outcome::FontChanged:
        r.error = u"无法生成: " + utf16(report.failure);
        return r;
    }
    r.bytes = std::move(sink.collected());
    if (formatOptions(c).target == Target::Avr
        && !targetNote(formatOptions(c), report.count, report.glyphSize).empty())
        r.avrTableTooLarge = report.tableBytes;
    if (!fontNote(formatOptions(c), report.largestArray).empty())
        r.avrFontTooLarge = report.largestArray;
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
    if (!r.missing.empty())
        s += u"; " + number(r.missing.size()) + u" 个没有字形: " + named(r.missing);
    if (!r.unencodable.empty())
        s += u"; " + number(r.unencodable.size()) + u" 个字符不在 GBK 中: " + named(r.unencodable);
    if (r.refused) {
        // What strict refuses, in one list: the characters not in GBK, then the blank ones.
        std::vector<char32_t> refused = r.unencodable;
        refused.insert(refused.end(), r.missing.begin(), r.missing.end());
        s += u" (严格: " + named(refused) + u" 无法取得, 不输出)";
    }
    if (r.avrTableTooLarge)
        s += u"; 字模表 " + number(r.avrTableTooLarge) + u" 字节, 超过 avr-gcc 单个数组的上限 "
            + number(kAvrLargestArray) + u" 字节: 请分成几个表, 或导出二进制";
    if (r.avrFontTooLarge)
        s += u"; 字体 " + number(r.avrFontTooLarge) + u" 字节, 超过 avr-gcc 单个数组的上限 "
            + number(kAvrLargestArray) + u" 字节: 用于 AVR 时请只取用到的字, 或分成几个字体";
    return s;
}

std::string bytesAsCText(std::string_view bytes)
{
    std::string s;
    s.reserve(bytes.size() * 5 + bytes.size() / 8);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        s += "0x";
        s += text::kHexDigits[b >> 4];
        s += text::kHexDigits[b & 15];
        s += ',';
        if (i % 16 == 15 || i + 1 == bytes.size())
            s += "\r\n";
    }
    return s;
}

} // namespace quorvel
