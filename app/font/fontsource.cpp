// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/font/fontsource.h"

#include "glyph/font/imagefont.h"
#include "glyph/text/textunits.h"
#include "platform/process.h"

#include <cerrno>
#include <fstream>
#include <system_error>

#ifdef QUORVEL_RENDER
#include "glyph/render/renderedfont.h"
#endif

namespace quorvel {
namespace {

// Drawn fonts when the build has FreeType; else only images can be read, and
// the message says so.
#ifdef QUORVEL_RENDER
bool isRenderable(const std::filesystem::path& path)
{
    return render::renderableKind(path) != render::RenderableKind::None;
}

bool claimsToBeAFont(const std::filesystem::path& path)
{
    return render::claimedFontKind(path) != nullptr;
}

bool startsLikeAFont(const std::filesystem::path& path)
{
    return render::startsLikeAFont(path);
}

void openRendered(const FontRequest& request, FontOpen& r)
{
    auto font = render::openRenderedFont(
        { request.path, request.size.value_or(16), request.face, request.halfWidth });
    r.rendered = font.get();
    r.font = std::move(font);
}
#else
bool isRenderable(const std::filesystem::path&)
{
    return false;
}

bool claimsToBeAFont(const std::filesystem::path&)
{
    return false;
}

bool startsLikeAFont(const std::filesystem::path&)
{
    return false;
}

void openRendered(const FontRequest&, FontOpen&)
{
    throw std::runtime_error("this build reads font images only: it was made without FreeType");
}
#endif

// Why a file could not be read at all, in words.
std::string unreadableReason(const FontLoad& status, const std::filesystem::path& path)
{
    switch (status.error) {
    case FontError::Missing: {
        // The system's own words for a file that is not there.
        std::error_code ec;
        if (!std::filesystem::exists(path, ec))
            return std::generic_category().message(ENOENT);
        return "the file is empty";
    }
    case FontError::NotAFile:
        return "not a regular file (a folder, a FIFO or a device)";
    case FontError::Unreadable:
        return "cannot be read: " + status.detail;
    case FontError::WrongLength:
    case FontError::None:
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

void openImage(const FontRequest& request, FontOpen& r)
{
    ImageLoad load = loadImageFont(request.path, request.size);
    if (!load.ok()) {
        r.status = load.status;
        r.message = load.lengthNote();
        return;
    }
    const ImageShape shape = load.font->shape();
    const std::string name = process::utf8Path(request.path.filename());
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
    FontOpen r;
    {
        std::ifstream in;
        r.status = openFontFile(request.path, in);
        if (!r.status.ok()) {
            r.message = process::utf8Path(request.path) + ": " + unreadableReason(r.status, request.path);
            return r;
        }
    }
    try {
        // A file of an image's length whose first bytes are no font's is an
        // image: asking FreeType first would cost every run with the default
        // font its start-up and a dozen opens of the file.
        const bool imageLength = !imageShapesFor(r.status.length, request.size).empty();
        if (imageLength && !startsLikeAFont(request.path)) {
            openImage(request, r);
            return r;
        }
        if (isRenderable(request.path)) {
            openRendered(request, r);
            return r;
        }
        // FreeType has refused the file. One that begins as a font is a
        // damaged font whatever its length (content, then length): never an
        // image of font bytes.
        const bool claimed = claimsToBeAFont(request.path);
        // An image, but of another size than the one asked for.
        if (const auto shapes = shapesOfLength(r.status.length); !shapes.empty() && !claimed) {
            r.message = process::utf8Path(request.path.filename()) + " is a " + shapeName(shapes.front())
                + " of " + text::grouped(r.status.length) + " bytes, not one of "
                + std::to_string(*request.size) + " dots: " + lengthsOfSize(*request.size, request.halfWidth);
            return r;
        }
        // Neither a font nor an image: the file of the wrong length that the
        // font-file error has always described, with the lengths that would
        // be right and what FreeType makes of it. A file that begins as a
        // font is a damaged font, whose length is beside the point.
        if (!claimed) {
            r.status.error = FontError::WrongLength;
            r.message = imageLengthNote(r.status.length, request.size, servingKinds(request.halfWidth));
        }
        openRendered(request, r);
        r.status.error = FontError::None; // not reached: FreeType has just refused the file
        r.message.clear();
    } catch (const std::exception& e) {
        r.font.reset();
        r.rendered = nullptr;
        r.message += (r.message.empty() ? "" : "\n") + std::string(e.what());
    }
    return r;
}

} // namespace quorvel
