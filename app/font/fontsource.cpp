// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/font/fontsource.h"

#include "glyph/font/fontsignature.h"
#include "glyph/font/imagefont.h"
#include "glyph/text/textunits.h"
#include "platform/process.h"

#ifdef QUORVEL_RENDER
#include "glyph/render/renderedfont.h"
#endif

namespace quorvel {
namespace {

// Drawn fonts when the build has FreeType; else only images can be read, and
// the message says so. What a file is comes from its first bytes, read once.
#ifdef QUORVEL_RENDER
std::string_view startOf(FontFile& file)
{
    return file.start(kFontStartBytes);
}

bool isRenderable(FontFile& file)
{
    return render::renderableKind(file.path(), startOf(file)) != render::RenderableKind::None;
}

bool claimsToBeAFont(FontFile& file)
{
    return fontSignature(startOf(file)) != nullptr;
}

bool startsLikeAFont(FontFile& file)
{
    return startsAsAFont(startOf(file));
}

void openRendered(const FontRequest& request, FontOpen& r)
{
    auto font = render::openRenderedFont(
        { request.path, request.size.value_or(16), request.face, request.halfWidth });
    r.rendered = font.get();
    r.font = std::move(font);
}
#else
bool isRenderable(FontFile&)
{
    return false;
}

bool claimsToBeAFont(FontFile&)
{
    return false;
}

bool startsLikeAFont(FontFile&)
{
    return false;
}

void openRendered(const FontRequest&, FontOpen&)
{
    throw std::runtime_error("this build reads font images only: it was made without FreeType");
}
#endif

// Why a file could not be read at all, in words.
std::string unreadableReason(const FontFileError& error)
{
    switch (error.failure) {
    case FontFileFailure::Missing:
        // The system's own words for a file that is not there.
        return error.reason.empty() ? "the file is empty" : error.reason;
    case FontFileFailure::NotAFile:
        return "not a regular file (a folder, a FIFO or a device)";
    case FontFileFailure::Unreadable:
        return "cannot be read: " + error.reason;
    case FontFileFailure::WrongLength:
        break;
    }
    return "cannot be read";
}

// The kinds of image that hold the glyphs asked for.
std::span<const ImageKind> servingKinds(bool halfWidth)
{
    static constexpr ImageKind kFull[] = { ImageKind::Gbk, ImageKind::Gb2312 };
    static constexpr ImageKind kHalf[] = { ImageKind::Ascii };
    if (halfWidth)
        return kHalf;
    return kFull;
}

// The lengths of the images of one size that could serve the request:
// "those are 574,560 bytes (GBK) or 212,064 bytes (GB2312)".
std::string lengthsOfSize(int size, bool halfWidth)
{
    const std::span<const ImageKind> kinds = servingKinds(halfWidth);
    std::string lengths = kinds.size() == 1 ? "that is " : "those are ";
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (i)
            lengths += i + 1 == kinds.size() ? " or " : ", ";
        lengths += text::grouped(ImageShape { kinds[i], size }.fileBytes()) + " bytes ("
            + std::string(imageKindName(kinds[i])) + ")";
    }
    return lengths;
}

void openImage(FontFile& file, const FontRequest& request, FontOpen& r)
{
    ImageLoad load = loadImageFont(file, request.size);
    if (!load.ok()) {
        r.fileError = load.error;
        if (load.error->failure == FontFileFailure::WrongLength)
            r.message = imageLengthNote(load.error->length, request.size);
        return;
    }
    const ImageShape shape = load.font->shape();
    const std::string name = process::utf8Path(file.path().filename());
    if (request.halfWidth && shape.kind != ImageKind::Ascii) {
        r.message = name + " is a " + shapeName(shape) + ", which holds no half-width glyphs";
        return;
    }
    if (!request.halfWidth && shape.kind == ImageKind::Ascii) {
        r.message = name + " is a " + shapeName(shape) + ", which holds half-width glyphs only";
        return;
    }
    r.font = std::move(load.font);
}

// A font image that quorvel-mkfont wrote in another layout: the shape its
// length makes in that layout, every glyph decoded back to rows when opened.
void openLaidOutImage(FontFile& file, const FontRequest& request, FontOpen& r)
{
    const Layout layout = *request.imageLayout;
    const std::string name = process::utf8Path(file.path().filename());
    const std::string words
        = std::string(scanName(layout.scan)) + ", " + std::string(bitOrderName(layout.bitOrder)) + " first";
    const std::uint64_t length = file.length();
    std::vector<ImageShape> shapes;
    for (ImageKind kind : servingKinds(request.halfWidth))
        for (int n = request.size.value_or(kMinGlyphHeight); n <= request.size.value_or(kMaxGlyphHeight);
             ++n) {
            const ImageShape s { kind, n };
            if (s.glyphCount() * encodedBytes(s.glyphSize(), layout.scan) == length)
                shapes.push_back(s);
        }
    if (shapes.empty()) {
        file.refuseLength();
        r.fileError = *file.error();
        r.message = name + ": its " + text::grouped(length) + " bytes fit no "
            + (request.halfWidth ? "ASCII" : "GBK or GB2312") + " image"
            + (request.size ? " of " + std::to_string(*request.size) + " dots" : std::string())
            + " written in " + words;
        return;
    }
    // Vertical bytes round the height up to whole bytes: at 19 and 20 dots
    // a half-width glyph is 30 bytes in pages. Only --size can tell them.
    if (shapes.size() > 1) {
        std::string sizes;
        for (std::size_t i = 0; i < shapes.size(); ++i)
            sizes += (i == 0 ? "" : i + 1 == shapes.size() ? " or " : ", ") + std::to_string(shapes[i].size);
        r.message = name + ": its " + text::grouped(length) + " bytes make an image of " + sizes
            + " dots written in " + words + "; --size N says which";
        return;
    }
    const ImageShape shape = shapes.front();
    const FontMemory encoded = file.readWhole();
    if (!encoded) {
        r.fileError = *file.error();
        r.message = process::utf8Path(file.path()) + ": " + unreadableReason(*file.error());
        return;
    }
    const GlyphSize size = shape.glyphSize();
    const std::size_t from = encodedBytes(size, layout.scan), to = size.imageBytes();
    const std::span<const std::uint8_t> all(encoded.get(), static_cast<std::size_t>(length));
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(shape.fileBytes()));
    for (std::size_t g = 0; g < shape.glyphCount(); ++g)
        decodeGlyph(all.subspan(g * from, from), size, layout, std::span(rows).subspan(g * to, to));
    r.font = std::make_unique<ImageFont>(shape, std::move(rows), name);
}

} // namespace

std::string drawingFailure(const FontOpen& font, std::u16string_view chars)
{
#ifdef QUORVEL_RENDER
    if (!font.rendered)
        return {};
    font.rendered->drawAhead(chars);
    const render::RenderCounts counts = font.rendered->counts();
    const std::string what = font.rendered->description();
    if (counts.failed)
        return what + ": " + text::grouped(counts.failed) + " of the "
            + text::grouped(counts.failed + counts.drawn) + " glyphs it has could not be drawn (first "
            + counts.firstFailure + "); the font is damaged";
    if (counts.drawn && !counts.lit)
        return what + ": not one of the " + text::grouped(counts.drawn)
            + " glyphs it has shows a dot; the font is damaged";
#else
    (void)font;
    (void)chars;
#endif
    return {};
}

bool canRenderFonts()
{
#ifdef QUORVEL_RENDER
    return true;
#else
    return false;
#endif
}

FontOpen openGlyphFont(const FontRequest& request)
{
    FontFile file(request.path);
    if (request.mapImage)
        file.mapWhenRead();
    return openGlyphFontFrom(file, request);
}

FontOpen openGlyphFontFrom(FontFile& file, const FontRequest& request)
{
    FontOpen r;
    if (const FontFileError* error = file.error()) {
        r.fileError = *error;
        r.message = process::utf8Path(file.path()) + ": " + unreadableReason(*error);
        return r;
    }
    FontRequest drawn = request;
    drawn.path = file.path();
    try {
        if (request.imageLayout) {
            openLaidOutImage(file, request, r);
            return r;
        }
        // A file of an image's length whose first bytes are no font's is an
        // image: asking FreeType first would cost every run with the default
        // font its start-up and a dozen opens of the file.
        const bool imageLength = !imageShapesFor(file.length(), request.size).empty();
        if (imageLength && !startsLikeAFont(file)) {
            openImage(file, request, r);
            return r;
        }
        if (isRenderable(file)) {
            openRendered(drawn, r);
            return r;
        }
        // FreeType has refused the file. One that begins as a font is a
        // damaged font whatever its length (content, then length): never an
        // image of font bytes.
        const bool claimed = claimsToBeAFont(file);
        // An image, but of another size than the one asked for.
        if (const auto shapes = shapesOfLength(file.length()); !shapes.empty() && !claimed) {
            r.message = process::utf8Path(file.path().filename()) + " is a " + shapeName(shapes.front())
                + " of " + text::grouped(file.length()) + " bytes, not one of "
                + std::to_string(*request.size) + " dots: " + lengthsOfSize(*request.size, request.halfWidth);
            return r;
        }
        // Neither a font nor an image: the file of the wrong length that the
        // font-file error has always described, with the lengths that would
        // be right and what FreeType makes of it. A file that begins as a
        // font is a damaged font, whose length is beside the point.
        if (!claimed) {
            file.refuseLength();
            r.fileError = *file.error();
            r.message = imageLengthNote(file.length(), request.size, servingKinds(request.halfWidth));
        }
        openRendered(drawn, r);
        r.fileError.reset(); // not reached: FreeType has just refused the file
        r.message.clear();
    } catch (const std::exception& e) {
        r.font.reset();
        r.rendered = nullptr;
        r.message += (r.message.empty() ? "" : "\n") + std::string(e.what());
    }
    return r;
}

} // namespace quorvel
