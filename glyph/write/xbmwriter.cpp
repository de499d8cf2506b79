// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/write/writerparts.h"
#include "glyph/write/writers.h"

#include <charconv>
#include <cstring>
#include <string>

// X bitmaps, as the X bitmap tool writes them: rows from the top, each in
// whole bytes with the leftmost dot in bit 0, lower-case hex, twelve a line.
// u8g2's drawXBM, GTK and X read them; the layout is the format's own.
namespace quorvel::writers {
namespace {

using namespace parts;

constexpr Layout kXbmLayout { Scan::Rows, BitOrder::Lsb, false };
constexpr std::size_t kBytesPerLine = 12;

// "0xhh, " for every byte value, as the X bitmap tool writes them; the
// padding past an item is overwritten by the next.
constexpr NumberItems kLowerHex = numberItems("0x", ", ", "0123456789abcdef");
constexpr std::size_t kItem = 6; // the chars of an item that stay

// The bytes twelve a line, as the X bitmap tool writes them, and the
// array's end: each item written whole, "0xhh, ", the blank after a line's
// last turned into its line end and the ", " after the very last into " };".
// Up to two chars past the end are written over.
char* writeBits(char* p, std::span<const std::uint8_t> bytes)
{
    for (std::size_t line = 0; line < bytes.size(); line += kBytesPerLine) {
        p = put(p, "   ");
        const std::size_t end = std::min(bytes.size(), line + kBytesPerLine);
        for (std::size_t i = line; i < end; ++i, p += kItem)
            std::memcpy(p, kLowerHex.items[bytes[i]].data(), sizeof(kLowerHex.items[0]));
        p[-1] = '\n';
    }
    if (!bytes.empty())
        p -= 2;
    return put(p, " };\n");
}

// Room for writeBits of n bytes.
std::size_t bitsRoom(std::size_t n)
{
    return n * 6 + (n / kBytesPerLine + 1) * 4 + 8;
}

// What bitmap i is, for the comment above it: a picture's place and name, a
// glyph's character and code ("汉 0xBABA", at most 16 chars).
char* writeLabel(char* p, const BitmapRun& run, std::size_t i, TextEncoding encoding)
{
    if (run.kind() == RunKind::Pictures)
        return put(p, pictureLabel(run, i, encoding));
    return writeGlyphLabel(p, run.chars()[i], encoding, CodeKeys::Gbk);
}

// A text of the run written before each bitmap's number, in one copy of
// fixed size where it fits in kPadded chars; the copy writes up to kPadded
// chars past the text's end, which what follows writes over.
class Piece {
public:
    static constexpr std::size_t kPadded = 64;

    explicit Piece(std::string text)
        : m_text(std::move(text))
    {
        std::memcpy(m_padded.data(), m_text.data(), std::min(m_text.size(), kPadded));
    }

    char* write(char* p) const
    {
        if (m_text.size() > kPadded)
            return put(p, m_text);
        std::memcpy(p, m_padded.data(), kPadded);
        return p + m_text.size();
    }

    std::size_t size() const { return m_text.size(); }

private:
    std::string m_text;
    std::array<char, kPadded> m_padded {};
};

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
    // Each bitmap's name is NAME, or NAME_i for one of several: its defines
    // are the texts between the three names, each bitmap's number after each.
    const std::string stem = one ? options.name : options.name + "_";
    const Piece defineWidth("#define " + stem);
    const Piece defineHeight("_width " + std::to_string(size.width) + "\n#define " + stem);
    const Piece array("_height " + std::to_string(size.height) + "\nstatic unsigned char " + stem);
    constexpr std::string_view kArray = "_bits[] = {\n";
    // Beside the texts: the comment's own text, the number three times, the
    // array's opening and what the last copy may write past its end.
    const std::size_t kDefinesText = 7 + 3 * 24 + kArray.size() + Piece::kPadded;
    const std::size_t definesRoom = defineWidth.size() + defineHeight.size() + array.size() + kDefinesText;
    return eachSlice(
               run.size(), sink,
               [&](std::size_t first, std::size_t count) {
                   const std::span<const std::uint8_t> bytes = slices.encoded(first, count);
                   std::size_t room = 0;
                   for (std::size_t i = first; i < first + count; ++i)
                       room += bitsRoom(slices.bytesOf(i)) + definesRoom
                           + (run.kind() == RunKind::Pictures ? pictureLabel(run, i, options.encoding).size()
                                                              : 16);
                   appendWritten(sink.buffer(), room, [&](char* p) {
                       std::size_t at = 0;
                       char number[24] = {};
                       std::size_t digits = 0;
                       const auto writeNumber = [&](char* to) {
                           std::memcpy(to, number, sizeof(number));
                           return to + digits;
                       };
                       for (std::size_t i = first; i < first + count; ++i) {
                           if (!one) {
                               p = put(writeLabel(put(p, "/* "), run, i, options.encoding), " */\n");
                               digits = static_cast<std::size_t>(
                                   std::to_chars(number, number + sizeof(number), i).ptr - number);
                           }
                           p = writeNumber(defineWidth.write(p));
                           p = writeNumber(defineHeight.write(p));
                           p = put(writeNumber(array.write(p)), kArray);
                           const std::size_t n = slices.bytesOf(i);
                           p = writeBits(p, bytes.subspan(at, n));
                           at += n;
                       }
                       return p;
                   });
               },
               sliceOf(run))
        && finish(sink);
}

} // namespace quorvel::writers
