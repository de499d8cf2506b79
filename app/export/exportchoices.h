// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/run/selection.h"
#include "glyph/write/format.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The export dialog's choices as plain values: what they mean for the one
// pipeline (format options, selection rules, the font to open), the matching
// quorvel-cli options, their check, and their form in the settings file.
namespace quorvel {

// Where the glyphs come from.
enum class FontSource {
    Window, // the window's own HZK16.GBK (ASC16 beside it for half-width glyphs)
    Image, // another font image (its size from its length)
    File, // a font file FreeType or the .hex reader draws at the chosen size
    System, // an installed font, drawn like File
};

// The dialog's default format: C source.
inline FormatOptions cFormat()
{
    FormatOptions options;
    options.format = Format::C;
    return options;
}

struct ExportChoices {
    // Format, layout, target and name; the panel and the encoding stay at
    // their defaults (all three panels, UTF-8).
    FormatOptions format = cFormat();
    SelectionRules selection;
    FontSource fontSource = FontSource::Window;
    std::filesystem::path fontPath; // for every source but Window
    int fontFace = 0; // in a collection (System)
    int size = 16; // N of an N-dot font, for File and System
    bool strict = false; // refuse the output when a character has no glyph
};

// True when two sets of choices ask for the same output.
bool sameChoices(const ExportChoices& a, const ExportChoices& b);

// Whether the font source draws glyphs at a chosen size (File, System).
bool sourceHasSize(FontSource source);
// The face of a collection that the choices draw; 0 for a font image (the
// window's or another), which has no faces, whatever face was kept.
int fontFace(const ExportChoices& choices);

// Whether proportional advances can be asked for: the format takes them and
// the font is drawn (a font image has no advances). A choice kept while they
// cannot be asked for stays in the settings but is not used.
bool offersProportional(const ExportChoices& choices);
// Whether the choices' run uses proportional advances.
bool takesProportional(const ExportChoices& choices);

// What is wrong with the array name as the user types it, or nothing; a
// name that the target's compiler keeps for itself is wrong there too.
std::optional<std::u16string> nameProblem(
    std::string_view name, Target target = Target::Generic, Format format = Format::C);
// Every reason the choices cannot be run, in the order the dialog shows them.
std::vector<std::u16string> choiceProblems(const ExportChoices& choices);

// The format options the pipeline is run with: a target the format does not
// take becomes the format's own default (generic for a format without targets).
FormatOptions formatOptions(const ExportChoices& choices);

// The window's own font files: HZK16.GBK and, for half-width glyphs, ASC16.
struct WindowFonts {
    std::filesystem::path full;
    std::filesystem::path half;
};

// The font file the choices read.
std::filesystem::path fontFile(const ExportChoices& choices, const WindowFonts& window);

// The quorvel-cli options that ask for the same output (the font by path).
std::vector<std::string> cliArguments(const ExportChoices& choices, const WindowFonts& window);

// The choices as settings-file keys and values, and back: a missing or
// nonsensical value takes its default, never the whole set.
std::map<std::string, std::string> toSettings(const ExportChoices& choices);
ExportChoices fromSettings(const std::map<std::string, std::string>& values);

// The file name suffix for the format, with its dot.
std::string_view saveSuffix(const ExportChoices& choices);

} // namespace quorvel
