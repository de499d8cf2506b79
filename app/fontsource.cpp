// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontsource.h"

#include "glyph/imagefont.h"
#include "platform/process.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <stdexcept>
#include <string_view>

namespace quorvel {
namespace {

// Enough for every signature and for a .hex file's first line.
constexpr std::size_t kHeadBytes = 512;

bool startsWith(std::span<const std::uint8_t> head, std::string_view signature)
{
    return head.size() >= signature.size()
        && std::equal(signature.begin(), signature.end(), head.begin(),
            [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

unsigned bigEndian(std::span<const std::uint8_t> head, std::size_t at, int bytes)
{
    unsigned v = 0;
    for (int k = 0; k < bytes; ++k)
        v = v << 8 | head[at + k];
    return v;
}

// An sfnt (TrueType, OpenType) table directory: its tag, then a table count
// whose search range is the one the format derives from it.
bool isSfnt(std::span<const std::uint8_t> head)
{
    if (head.size() < 12)
        return false;
    const std::string_view tags[] = { std::string_view("\0\1\0\0", 4), "OTTO", "true", "typ1" };
    if (std::none_of(
            std::begin(tags), std::end(tags), [&](std::string_view t) { return startsWith(head, t); }))
        return false;
    const unsigned tables = bigEndian(head, 4, 2);
    unsigned range = 16;
    while (range * 2 <= tables * 16)
        range *= 2;
    return tables > 0 && bigEndian(head, 6, 2) == range;
}

// The first bytes of the formats FreeType reads that could never begin an image.
bool hasFontSignature(std::span<const std::uint8_t> head)
{
    if (isSfnt(head))
        return true;
    if (startsWith(head, "ttcf") && head.size() >= 8) {
        const unsigned version = bigEndian(head, 4, 4);
        return version == 0x00010000 || version == 0x00020000;
    }
    for (std::string_view s : { std::string_view("STARTFONT "), std::string_view("\1fcp", 4),
             std::string_view("wOFF"), std::string_view("wOF2"), std::string_view("%!PS-AdobeFont"),
             std::string_view("%!FontType1"), std::string_view("\x1f\x8b\x08", 3) })
        if (startsWith(head, s))
            return true;
    return false;
}

// A Unifont .hex line: 4 to 6 hex digits of the code point, ':', then the
// dots, 32 hex digits for each 8 columns.
bool hasHexLine(std::span<const std::uint8_t> head)
{
    const auto end = std::find(head.begin(), head.end(), std::uint8_t { '\n' });
    std::string_view line(
        reinterpret_cast<const char*>(head.data()), static_cast<std::size_t>(end - head.begin()));
    if (end == head.end() && head.size() >= kHeadBytes)
        return false;
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon < 4 || colon > 6)
        return false;
    const std::string_view code = line.substr(0, colon);
    const std::string_view dots = line.substr(colon + 1);
    const auto hex = [](std::string_view s) {
        return std::all_of(
            s.begin(), s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    };
    return hex(code) && hex(dots) && !dots.empty() && dots.size() % 32 == 0;
}

std::unique_ptr<GlyphFont> renderFont(const FontRequest&, FontSourceKind)
{
    throw std::runtime_error("rendering fonts is not built in");
}

} // namespace

FontSourceKind fontSourceKind(
    std::span<const std::uint8_t> head, std::uint64_t length, std::optional<int> size)
{
    if (hasFontSignature(head))
        return FontSourceKind::FreeType;
    if (hasHexLine(head))
        return FontSourceKind::Hex;
    if (!imageShapesFor(length, size).empty())
        return FontSourceKind::Image;
    return FontSourceKind::FreeType;
}

FontOpen openGlyphFont(const FontRequest& request)
{
    FontOpen r;
    std::uint64_t length = 0;
    std::vector<std::uint8_t> head;
    {
        std::ifstream in;
        r.status = openFontFile(request.path, in);
        if (!r.status.ok())
            return r;
        length = r.status.length;
        head.resize(static_cast<std::size_t>(std::min<std::uint64_t>(length, kHeadBytes)));
        in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
        if (in.gcount() != static_cast<std::streamsize>(head.size())) {
            r.status.error = FontError::Unreadable;
            r.status.detail = "the file ended early while it was read";
            return r;
        }
    }
    const std::string name = process::utf8Path(request.path.filename());
    const FontSourceKind kind = fontSourceKind(head, length, request.size);
    if (kind == FontSourceKind::Image) {
        ImageLoad load = loadImageFont(request.path, request.size);
        if (!load.ok()) {
            r.status = load.status;
            r.message = load.lengthNote();
            return r;
        }
        const ImageShape shape = load.font->shape();
        if (request.halfWidth && shape.kind != ImageKind::Ascii) {
            r.message = name + " is a " + shapeName(shape) + ", which holds no half-width glyphs";
            return r;
        }
        if (!request.halfWidth && shape.kind == ImageKind::Ascii) {
            r.message = name + " is a " + shapeName(shape) + ", which holds half-width glyphs only";
            return r;
        }
        r.font = std::move(load.font);
        return r;
    }
    try {
        r.font = renderFont(request, kind);
    } catch (const std::exception& e) {
        // Neither a font nor an image: the file of the wrong length that the
        // font-file error has always described, with the lengths that are right.
        if (kind == FontSourceKind::FreeType && !hasFontSignature(head)) {
            r.status.error = FontError::WrongLength;
            r.message = imageLengthNote(length, request.size) + "\n" + e.what();
        } else {
            r.message = e.what();
        }
    }
    return r;
}

} // namespace quorvel
