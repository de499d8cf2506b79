// SPDX-License-Identifier: GPL-3.0-or-later
#include "mkfontcli.h"

#include "fontimage.h"
#include "glyph/render/glyphsource.h"
#include "platform/atomicfile.h"

#include <charconv>
#include <filesystem>
#include <memory>
#include <optional>

#ifndef QUORVEL_VERSION
#define QUORVEL_VERSION "unknown"
#endif

namespace quorvel::mkfont {
namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage = "Usage: quorvel-mkfont [--force] [--size PX] [--face N] SOURCE OUTPUT\n";

constexpr const char* kHelp = R"(Builds a 16x16 GBK glyph file (HZK16.GBK, 766,080 bytes) from a font.

SOURCE is a GNU Unifont .hex file, or any font FreeType opens: BDF, PCF
(also .pcf.gz), TrueType, OpenType or a collection of them. Each of the
23,940 GBK double-byte positions is turned into its character through code
page 936 and drawn from SOURCE; a position without a character, or whose
character SOURCE lacks, gets an empty glyph. OUTPUT is written whole through
a temporary file and a rename, so it is never left half-written.

Options:
  -f, --force     replace OUTPUT when it exists
  -s, --size PX   pixel size for FreeType fonts, 1 to 16 (default 16): the
                  bitmap strike of exactly PX is used, else the outlines are
                  rendered at PX in black and white, else (bitmap-only fonts)
                  the strike nearest PX
      --face N    face number in a font collection such as .ttc (default 0)
  -h, --help      show this help and exit
  -V, --version   show the version and exit

Placement in the 16x16 cell:
  Unifont's 8-wide glyphs are centred (columns 4 to 11). A FreeType glyph
  stands on a baseline placed so that the font's ascent plus descent is
  centred in the 16 rows, at its own bearings; an advance narrower than 16
  dots is centred. A glyph that would stick out of the cell but is at most
  16 dots wide (high) is moved just inside it; a larger one is centred and
  clipped equally on both sides.

Exit status: 0 written, 1 failure (nothing written), 2 bad usage.
)";

struct Options {
    bool force = false;
    int size = 16;
    int face = 0;
    bool sizeGiven = false;
    std::vector<std::string> operands;
};

std::optional<int> parseNumber(const std::string& text, int low, int high)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || p != end || value < low || value > high)
        return std::nullopt;
    return value;
}

// The file a chain of symbolic links ends at (a name that does not exist yet
// included); the path itself when it is no link.
fs::path followLinks(fs::path path)
{
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(path, ec)))
            break;
        const fs::path target = fs::read_symlink(path, ec);
        if (ec)
            break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

} // namespace

int runMkfont(std::span<const std::string> args, std::ostream& out, std::ostream& err)
{
    Options opt;
    auto usage = [&](const std::string& why) {
        err << "quorvel-mkfont: " << why << "\n" << kUsage << "Try 'quorvel-mkfont --help' for more.\n";
        return kExitUsage;
    };

    bool optionsDone = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsDone || a.empty() || a[0] != '-' || a == "-") {
            opt.operands.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsDone = true;
            continue;
        }
        std::string name = a, value;
        bool hasValue = false;
        if (const auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = a.substr(0, eq);
            value = a.substr(eq + 1);
            hasValue = true;
        }
        auto takeValue = [&]() -> bool {
            if (hasValue)
                return true;
            if (i + 1 >= args.size())
                return false;
            value = args[++i];
            return true;
        };
        if (name == "-h" || name == "--help") {
            out << kUsage << "\n" << kHelp;
            return kExitOk;
        }
        if (name == "-V" || name == "--version") {
            out << "quorvel-mkfont " << QUORVEL_VERSION << "\n";
            return kExitOk;
        }
        if ((name == "-f" || name == "--force") && !hasValue) {
            opt.force = true;
        } else if (name == "-s" || name == "--size") {
            if (!takeValue())
                return usage("option " + name + " needs a pixel size");
            const auto n = parseNumber(value, kMinGlyphHeight, kMaxGlyphHeight);
            if (!n)
                return usage("the size must be a whole number of dots from 8 to 64, not '" + value + "'");
            opt.size = *n;
            opt.sizeGiven = true;
        } else if (name == "--face") {
            if (!takeValue())
                return usage("option --face needs a face number");
            const auto n = parseNumber(value, 0, 65535);
            if (!n)
                return usage("the face number must be a whole number from 0, not '" + value + "'");
            opt.face = *n;
        } else {
            return usage("unknown option '" + a + "'");
        }
    }
    if (opt.operands.size() != 2)
        return usage(opt.operands.size() < 2 ? "SOURCE and OUTPUT are needed" : "too many arguments");

    const fs::path source = opt.operands[0];
    // Replacing a symbolic link's target keeps the link, as any program that
    // writes a file through its name does.
    const fs::path output = followLinks(opt.operands[1]);
    auto fail = [&](const std::string& message) {
        err << "quorvel-mkfont: " << message << "\n";
        return kExitFailure;
    };

    // Checked before the font is read, so a refusal costs nothing.
    std::error_code ec;
    const fs::file_status target = fs::status(output, ec);
    if (fs::is_directory(target))
        return fail(output.string() + " is a directory; give the file name to write");
    if (fs::exists(target)) {
        if (!opt.force)
            return fail(output.string() + " exists; use --force to replace it");
        if (fs::equivalent(source, output, ec))
            return fail(output.string() + " is the source font itself; choose another output");
    }

    FontImage image;
    std::string description;
    try {
        const std::unique_ptr<render::GlyphSource> font
            = render::openGlyphSource({ .path = source, .size = opt.size, .face = opt.face });
        description = font->description();
        image = buildFontImage(*font);
    } catch (const render::RenderError& e) {
        return fail(e.what());
    } catch (const std::bad_alloc&) {
        return fail(source.string() + ": out of memory while reading the font");
    }

    out << "Read " << source.string() << ": " << description << "\n";
    out << image.assigned << " positions have characters; the font has " << image.assignedFound
        << " of them\n";
    out << image.privateUse << " positions are private use; the font has " << image.privateUseFound
        << " of them\n";
    if (image.failed > 0)
        return fail(source.string() + ": FreeType could not load or render " + std::to_string(image.failed)
            + " of the " + std::to_string(image.found() + image.failed)
            + " glyphs the font claims for these positions (first " + image.firstFailure
            + "); the font file looks damaged; nothing written");
    if (image.found() == 0)
        return fail(source.string() + " has none of the characters of code page 936; nothing written");
    if (image.lit == 0)
        return fail(source.string() + ": not one of the " + std::to_string(image.found())
            + " glyphs the font has for these positions has a lit dot; the font file looks damaged; nothing "
              "written");
    // The report goes out before the file is written, so a report that
    // cannot be written leaves the old file in place.
    if (!out.flush())
        return fail("cannot write the report to standard output; nothing written");

    const WriteResult written
        = writeFileAtomically(output, image.bytes, opt.force ? ExistingFile::Replace : ExistingFile::Keep);
    if (!written.ok())
        return fail(written.error);
    out << "Wrote " << output.string() << " (" << image.bytes.size() << " bytes)\n";
    if (!out.flush())
        return fail("cannot write the report to standard output");
    return kExitOk;
}

} // namespace quorvel::mkfont
