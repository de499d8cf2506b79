// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/write/writerparts.h"
#include "glyph/write/writers.h"

// X bitmaps, as the X bitmap tool writes them: rows from the top, each in
// whole bytes with the leftmost dot in bit 0, lower-case hex, twelve a line.
// u8g2's drawXBM, GTK and X read them; the layout is the format's own.
namespace quorvel::writers {
namespace {

using namespace parts;

constexpr Layout kXbmLayout { Scan::Rows, BitOrder::Lsb, false };
constexpr std::size_t kBytesPerLine = 12;

// "0xhh, " for every byte value.
constexpr std::array<std::array<char, 6>, 256> kLowerHex = [] {
    constexpr char digits[] = "0123456789abcdef";
    std::array<std::array<char, 6>, 256> t {};
    for (std::size_t v = 0; v < 256; ++v)
        t[v] = { '0', 'x', digits[v >> 4], digits[v & 0xF], ',', ' ' };
    return t;
}();

void appendBits(std::string& out, std::span<const std::uint8_t> bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i % kBytesPerLine == 0)
            out += "   ";
        const bool last = i + 1 == bytes.size();
        out.append(kLowerHex[bytes[i]].data(), last ? 4 : (i % kBytesPerLine == kBytesPerLine - 1 ? 5 : 6));
        if (!last && i % kBytesPerLine == kBytesPerLine - 1)
            out += "\n";
    }
    out += " };\n";
}

// What bitmap i is, for the comment above it: a picture's place and name, a glyph's character and code.
std::string labelOf(const BitmapRun& run, std::size_t i, TextEncoding encoding)
{
    if (run.kind() == RunKind::Pictures)
        return pictureLabel(run, i, encoding);
    char label[16];
    char* p = writeCharacter(label, run.chars()[i], encoding);
    if (p != label)
        *p++ = ' ';
    p = put(p, "0x");
    p = writeHex(p, codeOf(run.chars()[i]), 4);
    return std::string(label, p);
}

} // namespace

bool xbm(const BitmapRun& run, const FormatOptions& options, OutputSink& sink)
{
    FormatOptions own = options;
    own.layout = kXbmLayout;
    own.layout.invert = options.layout.invert;
    Slices slices(run, own.layout);
    const GlyphSize size = run.glyphSize();
    sink.buffer() += "/* " + provenance(run, own) + " */\n";
    const bool one = run.size() == 1;
    return eachSlice(
               run.size(), sink,
               [&](std::size_t first, std::size_t count) {
                   std::string& out = sink.buffer();
                   for (std::size_t i = first; i < first + count; ++i) {
                       const std::string name = one ? options.name : options.name + "_" + std::to_string(i);
                       if (!one)
                           out += "/* " + labelOf(run, i, options.encoding) + " */\n";
                       out += "#define " + name + "_width " + std::to_string(size.width) + "\n#define " + name
                           + "_height " + std::to_string(size.height) + "\nstatic unsigned char " + name
                           + "_bits[] = {\n";
                       appendBits(out, slices.encoded(i, 1));
                   }
               },
               sliceOf(run))
        && finish(sink);
}

} // namespace quorvel::writers
