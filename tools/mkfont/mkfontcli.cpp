// SPDX-License-Identifier: GPL-3.0-or-later
#include "mkfontcli.h"

#include "app/options/optionparser.h"
#include "fontimage.h"
#include "glyph/font/imagekind.h"
#include "glyph/layout/layout.h"
#include "glyph/render/glyphsource.h"
#include "mkfontoptions.h"
#include "platform/atomicfile.h"
#include "platform/process.h"

#include <filesystem>
#include <memory>
#include <optional>

#include "quorvel/version.h"

namespace quorvel::mkfont {
namespace fs = std::filesystem;

namespace {

std::string defaultName(const ImageShape& shape)
{
    const std::string n = std::to_string(shape.size);
    switch (shape.kind) {
    case ImageKind::Gbk:
        return "hzk" + n;
    case ImageKind::Gb2312:
        return "gb2312_" + n;
    case ImageKind::Ascii:
        break;
    }
    return "asc" + n;
}

std::string layoutText(const Layout& layout)
{
    return std::string(scanName(layout.scan)) + ", " + std::string(bitOrderName(layout.bitOrder)) + " first"
        + (layout.invert ? ", inverted" : "");
}

} // namespace

int runMkfont(std::span<const std::string> args, std::ostream& out, std::ostream& err)
{
    const Options opt = parseOptions(args);
    switch (opt.action) {
    case Action::Help:
        out << helpText();
        return kExitOk;
    case Action::Version:
        out << "quorvel-mkfont " << QUORVEL_VERSION << "\n";
        return kExitOk;
    case Action::Dump:
        out << optionsDump();
        return kExitOk;
    case Action::BadUsage:
        err << "quorvel-mkfont: " << opt.error << "\n" << options::tryHelp("quorvel-mkfont");
        return kExitUsage;
    case Action::Run:
        break;
    }
    const ImageShape& shape = opt.shape;
    const Layout& layout = opt.layout;

    // Paths named in messages in UTF-8: on Windows a path's narrow form is in
    // the ANSI code page, or cannot be made at all.
    const fs::path source = opt.source;
    const std::string sourceName = process::utf8Path(source);
    // Replacing a symbolic link's target keeps the link, as any program that
    // writes a file through its name does.
    const fs::path output = writeTarget(opt.output);
    const std::optional<fs::path> header
        = opt.header ? std::optional(writeTarget(*opt.header)) : std::nullopt;
    auto fail = [&](const std::string& message) {
        err << "quorvel-mkfont: " << message << "\n";
        return kExitFailure;
    };

    // Checked before the font is read, so a refusal costs nothing.
    std::vector<fs::path> targets { output };
    if (header)
        targets.push_back(*header);
    for (const fs::path& t : targets) {
        std::error_code ec;
        const fs::file_status status = fs::status(t, ec);
        if (fs::is_directory(status))
            return fail(process::utf8Path(t) + " is a directory; give the file name to write");
        if (fs::exists(status)) {
            if (!opt.force)
                return fail(process::utf8Path(t) + " exists; use --force to replace it");
            if (fs::equivalent(source, t, ec))
                return fail(process::utf8Path(t) + " is the source font itself; choose another output");
        }
    }
    if (header && sameWriteTarget(*header, output))
        return fail("the header and the image would be the same file; give the header another name");

    FontImage image;
    std::string description;
    try {
        const std::unique_ptr<render::GlyphSource> font = render::openGlyphSource(
            { .path = source, .size = opt.size, .face = opt.face, .halfWidth = opt.halfWidth });
        description = font->description();
        image = buildFontImage(*font, shape);
    } catch (const render::RenderError& e) {
        return fail(e.what());
    } catch (const std::bad_alloc&) {
        return fail(sourceName + ": out of memory while reading the font");
    }

    out << "Read " << sourceName << ": " << description << "\n";
    out << image.assigned << " positions have characters; the font has " << image.assignedFound
        << " of them\n";
    if (shape.kind != ImageKind::Ascii)
        out << image.privateUse << " positions are private use; the font has " << image.privateUseFound
            << " of them\n";
    // Spaces are blank by right; many more blanks point to a damaged font.
    if (image.blank() > 0 && image.lit > 0)
        out << image.blank() << (image.blank() == 1 ? " of the glyphs has" : " of the glyphs have")
            << " no lit dot (spaces have none)\n";
    if (image.failed > 0)
        return fail(sourceName + ": FreeType could not load or render " + std::to_string(image.failed)
            + " of the " + std::to_string(image.found() + image.failed)
            + " glyphs the font claims for these positions (first " + image.firstFailure
            + "); the font file looks damaged; nothing written");
    if (image.found() == 0)
        return fail(sourceName + " has none of the "
            + (shape.kind == ImageKind::Ascii ? "printable ASCII characters" : "characters of code page 936")
            + " this image holds; nothing written");
    if (image.lit == 0)
        return fail(sourceName + ": not one of the " + std::to_string(image.found())
            + " glyphs the font has for these positions has a lit dot; the font file looks damaged; nothing "
              "written");

    const GlyphSize size = shape.glyphSize();
    const std::vector<std::uint8_t> bytes
        = layout == kImageLayout ? std::move(image.bytes) : encodeImage(image.bytes, shape, layout);
    out << "Image: " << imageKindName(shape.kind) << ", " << shape.glyphCount() << " glyphs of " << size.width
        << "x" << size.height << " dots, " << bytes.size() / shape.glyphCount() << " bytes each, "
        << layoutText(layout) << "\n";
    // The report goes out before anything is written, so a report that
    // cannot be written leaves the old files in place.
    if (!out.flush())
        return fail("cannot write the report to standard output; nothing written");

    // The image first: a header is only of use beside the image it describes.
    const ExistingFile existing = opt.force ? ExistingFile::Replace : ExistingFile::Keep;
    const WriteResult written = writeFileAtomically(output, bytes, existing);
    if (!written.ok())
        return fail(written.error);
    out << "Wrote " << process::utf8Path(output) << " (" << bytes.size() << " bytes)\n";
    if (header) {
        const std::string name = opt.name.value_or(defaultName(shape));
        const std::string text = layout == kImageLayout
            ? addressHeader(shape, name)
            : addressHeader(
                shape, name, encodedBytes(shape.glyphSize(), layout.scan), "scan " + layoutText(layout));
        const WriteResult w = writeFileAtomically(*header, text, existing);
        if (!w.ok())
            return fail(w.error + " (the image was written)");
        out << "Wrote " << process::utf8Path(*header) << " (" << text.size() << " bytes)\n";
    }
    if (!out.flush())
        return fail("cannot write the report to standard output");
    return kExitOk;
}

} // namespace quorvel::mkfont
