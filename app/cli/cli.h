// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/font/fontsource.h"
#include "app/job/job.h"
#include "glyph/font/fontfile.h"
#include "glyph/picture/picturerun.h"
#include "glyph/run/selection.h"
#include "glyph/write/format.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// quorvel-cli: the generate command for scripts and build systems. Parsing and
// running are kept apart from the process so that both can be tested directly.
namespace quorvel::cli {

inline constexpr const char* kProgramName = "quorvel-cli";

// Dump: the option table for the shell completion (a hidden option).
enum class Action { Run, Help, Version, BadUsage, Dump };
// How --input files and standard input are decoded.
enum class InputEncoding { Auto, Utf8, Gbk };

// The exit status of --strict when characters cannot be had.
inline constexpr int kStrictStatus = 3;

struct Options {
    Action action = Action::Run;
    FormatOptions format; // the format and its choices, each option's default filled in
    SelectionRules selection;
    std::optional<std::string> font; // as given on the command line (the first --font)
    // The later --font files: each character comes from the first font that has a lit glyph for it.
    std::vector<std::string> fallbackFonts;
    // --ascii-font: where --with-ascii's half-width glyphs come from; without
    // it ASC<N> beside the program for a font image, the font itself for a drawn one.
    std::optional<std::string> asciiFont;
    std::optional<int> size; // --size: N of the glyphs
    std::optional<int> face; // --face: in a font collection (0 when not given)
    // --font-layout: the --font images' scan and bit order, when they are not in rows.
    std::optional<Layout> fontLayout;
    // The TEXT words joined by single blanks; empty when none was given.
    std::optional<std::string> text;
    // --input FILE in the order given ("-" is standard input). Without TEXT
    // and without --input the input is standard input.
    std::vector<std::string> inputs;
    InputEncoding inputEncoding = InputEncoding::Auto;
    // --output FILE; without it (or with "-") the output goes to standard output.
    std::optional<std::string> output;
    // Characters that cannot be had are an error (exit 3, nothing written).
    bool strict = false;
    // --strings-only: the --input files read as C or C++ sources, only their literals' characters.
    bool stringsOnly = false;
    // --image FILE in the order given: pictures instead of text, each a frame of one table.
    std::vector<std::string> images;
    picture::PictureOptions picture;
    std::string error; // what was wrong, for Action::BadUsage
};

// Options from the arguments after the program's name. Options may stand
// anywhere among the words until "--", after which every word is TEXT.
Options parseOptions(std::span<const std::string> args);

// The --help text.
std::string usage();
std::string versionText();
// What a usage error ends with: "Try 'quorvel-cli --help' for more information.".
std::string tryHelp();
// The option table for the shell completion (options::dump).
std::string optionsDump();

// What the process writes and the status it ends with.
struct Outcome {
    std::string out; // what is left to write (all of it without Environment::writeOutput)
    std::string err;
    int status = 0;
};

// --output written as it is made: write() takes each piece, commit() puts
// the whole file in place (atomically, leaving a file that already holds the
// bytes untouched); destroyed before commit(), it leaves the old file as it was.
class OutputFile {
public:
    virtual ~OutputFile() = default;
    // False with "cannot write PATH: reason" when the piece cannot be written.
    virtual bool write(std::string_view bytes, std::string& error) = 0;
    virtual bool commit(std::string& error) = 0;
};

// What running needs from the process around it.
struct Environment {
    // Every place the default font is looked for, in order: the first that
    // holds a file is the font, else the first of them; the report of a
    // missing font names them all. Looked at only for a run without --font.
    std::vector<std::filesystem::path> fontPlaces;
    // The same for --half-width's default font, ASC16.
    std::vector<std::filesystem::path> halfWidthFontPlaces;
    std::function<FontOpen(const FontRequest&)> openFont;
    // Standard input, read whole; called only when it is an input.
    std::function<std::string(std::string& error)> readInput;
    // A file named by --input or --image, read whole; the system's reason in error on failure.
    std::function<std::string(const std::filesystem::path&, std::string& error)> readFile;
    // Optional: reads an input (the file, or standard input without one)
    // piece by piece into take, which returns false to read no further, so
    // that a large input is never held whole; returns the system's reason on
    // failure. Without it readInput and readFile give the inputs whole.
    std::function<std::string(const std::optional<std::filesystem::path>& file,
        const std::function<bool(std::string_view piece)>& take)>
        streamInput;
    // Optional, with streamInput: true when an input (the file, or standard
    // input without one) can be read again, the same bytes, by
    // streamInputAgain: --input-encoding auto then keeps none of its bytes,
    // and reads them again should they turn out not to be UTF-8.
    std::function<bool(const std::optional<std::filesystem::path>& file)> readsAgain;
    // Reads the input that streamInput read last again, from the same start, as streamInput does.
    std::function<std::string(const std::optional<std::filesystem::path>& file,
        const std::function<bool(std::string_view piece)>& take)>
        streamInputAgain;
    // Writes --output's bytes atomically, leaving a file that already holds
    // them untouched; false with "cannot write PATH: reason" on failure.
    std::function<bool(const std::filesystem::path&, std::string_view bytes, std::string& error)> writeFile;
    // Optional: opens --output to be written piece by piece, so that a large
    // output is never held whole; without it the output is collected and
    // given to writeFile.
    std::function<std::unique_ptr<OutputFile>(const std::filesystem::path&)> openOutputFile;
    // Turns a file argument (--font, --input, --output) into a path (the platform's rule).
    std::function<std::filesystem::path(const std::string&)> pathFromArgument;
    // Optional: takes the generate command's output piece by piece as it is
    // made, returning false with the system's reason when it cannot be
    // written. Without it the output is collected in Outcome::out.
    std::function<bool(std::string_view bytes, std::string& error)> writeOutput;
};

// The one job that parsed options of Action::Run ask for.
job::Request jobRequest(const Options& options, const Environment& env);

// Runs the parsed command: usage, version, or the generate command on the input.
Outcome execute(const Options& options, const Environment& env);

} // namespace quorvel::cli
