// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/write/lookupcode.h"
#include "glyph/write/writerparts.h"
#include "glyph/write/writers.h"

#include <string>

// The C source and its header. Both say the same thing about the tables (the
// same macros, the same storage), so that the source and the header made with
// the same options compile and link as two units.
namespace quorvel::writers {
namespace {

using namespace parts;

// Where a target keeps constant tables, around "unsigned char NAME[...]".
struct Storage {
    Target target;
    std::string_view before; // before the type
    std::string_view afterType; // between the type and the name
    std::string_view after; // after the dimensions
    std::string_view include; // what the qualifiers need
};

constexpr Storage kStorage[] = {
    { Target::Generic, "const ", "", "", "" },
    { Target::Keil, "", " code", "", "" },
    { Target::Sdcc, "__code const ", "", "", "" },
    { Target::Avr, "const ", "", " PROGMEM", "#include <avr/pgmspace.h>\n" },
};

const Storage& storageOf(Target target)
{
    for (const Storage& s : kStorage)
        if (s.target == target)
            return s;
    return kStorage[0];
}

constexpr std::size_t kCodesPerLine = 8;

bool onePicture(const BitmapRun& run)
{
    return run.kind() == RunKind::Pictures && run.size() == 1;
}

// The names and declarations that the source and the header share. A mixed
// run's glyphs have two lengths, so its glyph table is one array of bytes
// that NAME_offsets points into, and a code below 0x80 marks a half-width glyph.
struct Tables {
    std::string upper; // NAME upper-cased
    std::string codes; // "... NAME_codes[NAME_COUNT]"; glyphs only
    std::string offsets; // "... NAME_offsets[NAME_COUNT]", for a mixed run
    std::string glyphs; // "... NAME[NAME_COUNT][NAME_BYTES]", or "... NAME[NAME_SIZE]" mixed
    std::string include;
    std::string macros;
    bool longOffsets = false; // NAME_offsets of unsigned long

    Tables(const BitmapRun& run, const FormatOptions& options, const Slices& slices)
        : upper(upperName(options.name))
    {
        const Storage& s = storageOf(options.target);
        // Without characters a table has no size C allows: declare it incomplete.
        const std::string count = run.size() ? "[" + upper + "_COUNT]" : "[]";
        const auto declare = [&](std::string_view type, const std::string& name, const std::string& dims) {
            return std::string(s.before) + std::string(type) + std::string(s.afterType) + " " + name + dims
                + std::string(s.after);
        };
        include = s.include;
        const GlyphSize size = run.glyphSize();
        // One picture is one array, with no count and no codes.
        const bool counted = !onePicture(run);
        if (run.kind() == RunKind::Glyphs)
            codes = declare("unsigned short", options.name + "_codes", count);
        macros = (counted ? "#define " + upper + "_COUNT " + std::to_string(run.size()) + "\n" : "")
            + "#define " + upper + "_WIDTH " + std::to_string(size.width) + "\n#define " + upper + "_HEIGHT "
            + std::to_string(size.height) + "\n#define " + upper + "_BYTES "
            + std::to_string(slices.glyphBytes()) + "\n";
        if (!run.mixed()) {
            glyphs = declare("unsigned char", options.name, (counted ? count : "") + "[" + upper + "_BYTES]");
            return;
        }
        const std::size_t total = tableBytes(run, slices);
        // unsigned short holds 16 bits on every target; beyond that, unsigned long's 32.
        longOffsets = total > 0xFFFF;
        offsets = declare(longOffsets ? "unsigned long" : "unsigned short", options.name + "_offsets", count);
        glyphs = declare("unsigned char", options.name, run.size() ? "[" + upper + "_SIZE]" : "[]");
        macros += "#define " + upper + "_HALF_WIDTH " + std::to_string(run.halfSize().width) + "\n#define "
            + upper + "_HALF_BYTES " + std::to_string(slices.halfBytes()) + "\n#define " + upper + "_SIZE "
            + std::to_string(total) + "\n/* A glyph whose code is below 0x80 is " + upper
            + "_HALF_WIDTH dots wide and " + upper + "_HALF_BYTES bytes long, any other " + upper
            + "_WIDTH and " + upper + "_BYTES; glyph i starts at " + options.name + "[" + options.name
            + "_offsets[i]]. */\n";
    }

    static std::size_t tableBytes(const BitmapRun& run, const Slices& slices)
    {
        return run.asciiCount() * slices.halfBytes() + (run.size() - run.asciiCount()) * slices.glyphBytes();
    }
};

std::string opening(const BitmapRun& run, const FormatOptions& options)
{
    return "/* " + provenance(run, options) + " */\n";
}

// The codes of characters [first, first + count) of all, kCodesPerLine a line.
void appendCodes(
    std::string& out, std::u16string_view all, std::size_t first, std::size_t count, CodeKeys keys)
{
    // " 0xHHHH," a code, "   " and "\n" a line.
    appendWritten(out, count * 8 + (count / kCodesPerLine + 1) * 4, [&](char* p) {
        for (std::size_t i = first; i < first + count; ++i) {
            if (i % kCodesPerLine == 0)
                p = put(p, "   ");
            p = put(p, " 0x");
            p = writeHex(p, codeOf(all[i], keys), 4);
            *p++ = ',';
            if (i % kCodesPerLine == kCodesPerLine - 1 || i + 1 == all.size())
                *p++ = '\n';
        }
        return p;
    });
}

// The offsets of glyphs [first, first + count) in a mixed run's table,
// kCodesPerLine a line, from the offset of glyph first on.
void appendOffsets(std::string& out, const Slices& slices, std::size_t all, std::size_t first,
    std::size_t count, std::size_t& offset)
{
    for (std::size_t i = first; i < first + count; ++i) {
        if (i % kCodesPerLine == 0)
            out += "   ";
        out += " " + std::to_string(offset) + ",";
        offset += slices.bytesOf(i);
        if (i % kCodesPerLine == kCodesPerLine - 1 || i + 1 == all)
            out += '\n';
    }
}

// One glyph a line: "    {0xHH,...,0xHH}, /* 汉 0xBABA */", or in a mixed
// run's one array "    0xHH,...,0xHH, /* 汉 0xBABA */". The character is
// followed by a blank, so that no character can close the comment early, and
// a block comment cannot swallow the next line as a "//" one ending in a
// GBK trail byte 0x5C would.
void appendGlyphs(std::string& out, std::u16string_view chars, std::span<const std::uint8_t> bytes,
    const Slices& slices, std::size_t first, bool braces, TextEncoding encoding, CodeKeys keys)
{
    // All of a line but its items (25 chars at most) and the last item's overrun.
    constexpr std::size_t kLineRoom = 25 + 8;
    appendWritten(out, chars.size() * kLineRoom + bytes.size() * kItemWidth, [&](char* p) {
        std::size_t at = 0;
        for (std::size_t i = 0; i < chars.size(); ++i) {
            const std::size_t glyphBytes = slices.bytesOf(first + i);
            p = put(p, braces ? "    {" : "    ");
            p = writeItems(p, bytes.subspan(at, glyphBytes), kHexItems);
            at += glyphBytes;
            if (braces) {
                if (glyphBytes)
                    --p; // the last item's ','
                p = put(p, "}, /* ");
            } else {
                p = put(p, " /* ");
            }
            p = put(writeGlyphLabel(p, chars[i], encoding, keys), " */\n");
        }
        return p;
    });
}

constexpr std::size_t kPictureBytesPerLine = 16;

// A picture's bytes, 16 a line; each frame of several in braces, after a
// comment with its place and name.
bool appendPictures(const BitmapRun& run, Slices& slices, const FormatOptions& options, OutputSink& sink)
{
    const bool one = run.size() == 1;
    return eachSlice(
        run.size(), sink,
        [&](std::size_t first, std::size_t count) {
            std::string& out = sink.buffer();
            for (std::size_t i = first; i < first + count; ++i) {
                if (!one)
                    out += "    { /* " + pictureLabel(run, i, options.encoding) + " */\n";
                appendDataLines(out, slices.encoded(i, 1), one ? "    " : "        ", kHexItems,
                    kPictureBytesPerLine, true);
                if (!one)
                    out += "    },\n";
            }
        },
        1);
}

} // namespace

bool cSource(const BitmapRun& run, const FormatOptions& options, OutputSink& sink)
{
    Slices slices(run, options.layout);
    const Tables tables(run, options, slices);
    std::string& out = sink.buffer();
    out += opening(run, options);
    if (!tables.include.empty())
        out += "\n" + tables.include;
    out += "\n" + tables.macros + "\n";
    if (run.size() == 0) {
        out += "/* No characters: the tables are declared, not defined. */\n";
        out += "extern " + tables.codes + ";\n";
        if (run.mixed())
            out += "extern " + tables.offsets + ";\n";
        out += "extern " + tables.glyphs + ";\n";
        if (options.lookup)
            out += lookupDefinitions(run, options, tables.longOffsets);
        return finish(sink);
    }

    if (run.kind() == RunKind::Pictures) {
        out += tables.glyphs + " = {\n";
        if (!appendPictures(run, slices, options, sink))
            return false;
        sink.buffer() += "};\n";
        return finish(sink);
    }

    const std::u16string_view chars = run.chars();
    out += tables.codes + " = {\n";
    if (!eachSlice(run.size(), sink, [&](std::size_t first, std::size_t count) {
            appendCodes(sink.buffer(), chars, first, count, options.codes);
        }))
        return false;
    if (run.mixed()) {
        sink.buffer() += "};\n\n" + tables.offsets + " = {\n";
        std::size_t offset = 0;
        if (!eachSlice(run.size(), sink, [&](std::size_t first, std::size_t count) {
                appendOffsets(sink.buffer(), slices, run.size(), first, count, offset);
            }))
            return false;
    }
    sink.buffer() += "};\n\n" + tables.glyphs + " = {\n";
    if (!eachSlice(run.size(), sink, [&](std::size_t first, std::size_t count) {
            appendGlyphs(sink.buffer(), chars.substr(first, count), slices.encoded(first, count), slices,
                first, !run.mixed(), options.encoding, options.codes);
        }))
        return false;
    sink.buffer() += "};\n";
    if (options.lookup)
        sink.buffer() += lookupDefinitions(run, options, tables.longOffsets);
    return finish(sink);
}

bool cHeader(const BitmapRun& run, const FormatOptions& options, OutputSink& sink)
{
    const Slices slices(run, options.layout);
    const Tables tables(run, options, slices);
    const std::string guard = tables.upper + "_H";
    std::string& out = sink.buffer();
    out += opening(run, options);
    out += "#ifndef " + guard + "\n#define " + guard + "\n\n";
    if (!tables.include.empty())
        out += tables.include + "\n";
    out += tables.macros + "\n";
    if (!tables.codes.empty())
        out += "extern " + tables.codes + ";\n";
    if (run.mixed())
        out += "extern " + tables.offsets + ";\n";
    out += "extern " + tables.glyphs + ";\n";
    if (options.lookup)
        out += "\n" + lookupDeclarations(options);
    out += "\n#endif\n";
    return finish(sink);
}

} // namespace quorvel::writers
