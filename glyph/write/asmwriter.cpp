// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/write/writerparts.h"
#include "glyph/write/writers.h"

#include <string>

// The glyphs as 8051 assembler data: Keil A51 (the syntax of the window's DB
// line, also for any target but sdcc) or sdas8051, SDCC's assembler. Each
// glyph's lines end in a ';' comment with its character and code.
namespace quorvel::writers {
namespace {

using namespace parts;

struct Form {
    std::string_view data; // what starts a data line
    const NumberItems& items;
    std::string_view codePrefix; // around a code in a comment
    std::string_view codeSuffix;
    int codeDigits;
};

const Form kA51 { "        DB      ", kA51Items, "0", "H", 4 };
const Form kSdas { "        .db     ", kHexItems, "0x", "", 4 };

const Form& formOf(Target target)
{
    return target == Target::Sdcc ? kSdas : kA51;
}

constexpr std::size_t kBytesPerLine = 16;

// The lines before the first glyph: what made it, then the label that C
// reaches the table by.
std::string opening(const BitmapRun& run, const FormatOptions& options, const Slices& slices)
{
    const std::string& name = options.name;
    std::string out = "; " + provenance(run, options) + "\n";
    const bool pictures = run.kind() == RunKind::Pictures;
    if (run.mixed())
        out += "; " + std::to_string(run.size()) + (run.size() == 1 ? " glyph: " : " glyphs: ")
            + std::to_string(run.asciiCount()) + " half-width of " + std::to_string(slices.halfBytes())
            + " bytes (codes below 80H) and " + std::to_string(run.size() - run.asciiCount()) + " of "
            + std::to_string(slices.glyphBytes()) + " bytes, in the order of their comments\n";
    else {
        const std::string_view what = pictures ? (run.size() == 1 ? " picture of " : " pictures of ")
                                               : (run.size() == 1 ? " glyph of " : " glyphs of ");
        out += "; " + std::to_string(run.size()) + std::string(what) + std::to_string(slices.glyphBytes())
            + " bytes, in the order of their comments\n";
    }
    if (options.target == Target::Sdcc) {
        // A global label ("::") in a code area: C sees "_hz" as hz.
        out += "; from C: extern __code unsigned char " + name + "[];\n";
        if (!pictures)
            out += ";         extern __code unsigned short " + name + "_codes[]; (after the glyphs)\n";
        out += "        .module " + name + "\n";
        out += "        .area   CSEG    (CODE)\n";
        out += "_" + name + "::\n";
    } else {
        // A relocatable code segment, named as C51 names a module's constants.
        const std::string segment = "?CO?" + upperName(name);
        out += "; from C: extern unsigned char code " + name + "[];\n";
        if (!pictures)
            out += ";         extern unsigned short code " + name + "_codes[]; (after the glyphs)\n";
        out += "        PUBLIC  " + name + "\n";
        if (!pictures)
            out += "        PUBLIC  " + name + "_codes\n";
        out += segment + " SEGMENT CODE\n";
        out += "        RSEG    " + segment + "\n";
        out += name + ":\n";
    }
    return out;
}

// The codes table after the glyphs, as C's unsigned short reads it: Keil C51
// keeps the high byte first, as DW does; SDCC the low byte first, written
// byte by byte (.byte, so that no code line reads as a glyph's .db line).
void appendCodes(std::string& out, const BitmapRun& run, const FormatOptions& options, std::size_t first,
    std::size_t count)
{
    const bool sdas = options.target == Target::Sdcc;
    if (first == 0)
        out += sdas ? "_" + options.name + "_codes::\n" : options.name + "_codes:\n";
    // A code: the line's directive (16 chars) or ',', the code (at most 9 chars), '\n'.
    appendWritten(out, count * 27, [&](char* p) {
        for (std::size_t i = first; i < first + count; ++i) {
            const std::uint16_t code = codeOf(run.chars()[i]);
            if (i % 8 == 0)
                p = put(p, sdas ? "        .byte   " : "        DW      ");
            else
                *p++ = ',';
            if (sdas) {
                p = writeHex(put(p, "0x"), code & 0xFF, 2);
                p = writeHex(put(p, ",0x"), code >> 8, 2);
            } else {
                p = put(writeHex(put(p, "0"), code, 4), "H");
            }
            if (i % 8 == 7 || i + 1 == run.size())
                *p++ = '\n';
        }
        return p;
    });
}

std::string closing(const FormatOptions& options)
{
    return options.target == Target::Sdcc ? std::string() : std::string("        END\n");
}

void appendGlyphs(std::string& out, std::u16string_view chars, std::span<const std::uint8_t> bytes,
    const Slices& slices, std::size_t first, const Form& form, TextEncoding encoding)
{
    // A line: the directive, the items, " ; ", the character (at most three
    // bytes), a blank, the code (at most eight chars), "\n"; and the last item's overrun.
    const std::size_t lineRoom = form.data.size() + 3 + 3 + 1 + 8 + 1 + 8;
    const std::size_t lines
        = (std::max(slices.glyphBytes(), slices.halfBytes()) + kBytesPerLine - 1) / kBytesPerLine;
    appendWritten(out, chars.size() * lines * lineRoom + bytes.size() * kItemWidth, [&](char* p) {
        std::size_t at = 0;
        for (std::size_t i = 0; i < chars.size(); ++i) {
            // The comment, written once and copied to each of the glyph's lines.
            char comment[16];
            char* c = put(comment, " ; ");
            const char* label = c;
            c = writeCharacter(c, chars[i], encoding);
            if (c != label)
                *c++ = ' ';
            c = put(c, form.codePrefix);
            c = writeHex(c, codeOf(chars[i]), form.codeDigits);
            c = put(c, form.codeSuffix);
            *c++ = '\n';
            const std::string_view tail(comment, static_cast<std::size_t>(c - comment));

            const std::size_t glyphBytes = slices.bytesOf(first + i);
            const std::span<const std::uint8_t> glyph = bytes.subspan(at, glyphBytes);
            at += glyphBytes;
            for (std::size_t k = 0; k < glyphBytes; k += kBytesPerLine) {
                p = put(p, form.data);
                p = writeItems(p, glyph.subspan(k, std::min(kBytesPerLine, glyphBytes - k)), form.items);
                p = put(p - 1, tail); // over the last item's ','
            }
        }
        return p;
    });
}

// Each picture after a comment line with its place and name.
void appendPicture(const BitmapRun& run, std::size_t i, std::span<const std::uint8_t> bytes, const Form& form,
    const FormatOptions& options, std::string& out)
{
    out += "; " + pictureLabel(run, i, options.encoding) + "\n";
    appendDataLines(out, bytes, form.data, form.items, kBytesPerLine, false);
}

} // namespace

bool assembler(const BitmapRun& run, const FormatOptions& options, OutputSink& sink)
{
    Slices slices(run, options.layout);
    const Form& form = formOf(options.target);
    sink.buffer() += opening(run, options, slices);
    if (run.kind() == RunKind::Pictures) {
        if (!eachSlice(
                run.size(), sink,
                [&](std::size_t first, std::size_t) {
                    appendPicture(run, first, slices.encoded(first, 1), form, options, sink.buffer());
                },
                1))
            return false;
    } else if (!eachSlice(run.size(), sink, [&](std::size_t first, std::size_t count) {
                   appendGlyphs(sink.buffer(), run.chars().substr(first, count), slices.encoded(first, count),
                       slices, first, form, options.encoding);
               }))
        return false;
    // Pictures have no codes.
    if (run.kind() == RunKind::Glyphs
        && !eachSlice(run.size(), sink, [&](std::size_t first, std::size_t count) {
               appendCodes(sink.buffer(), run, options, first, count);
           }))
        return false;
    if (run.size() == 0)
        sink.buffer() += options.target == Target::Sdcc ? "_" + options.name + "_codes::\n"
                                                        : options.name + "_codes:\n";
    sink.buffer() += closing(options);
    return finish(sink);
}

} // namespace quorvel::writers
