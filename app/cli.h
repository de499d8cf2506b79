// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/fontfile.h"
#include "glyph/format.h"
#include "glyph/selection.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// quorvel-cli: the generate command for scripts and build systems. Parsing and
// running are kept apart from the process so that both can be tested directly.
namespace quorvel::cli {

inline constexpr const char* kProgramName = "quorvel-cli";

enum class Action { Run, Help, Version, BadUsage };

struct Options {
    Action action = Action::Run;
    FormatOptions format; // the format and its choices, each option's default filled in
    SelectionRules selection;
    std::optional<std::string> font; // as given on the command line
    // The TEXT words joined by single blanks; empty when none was given, in
    // which case the input comes from standard input.
    std::optional<std::string> text;
    std::string error; // what was wrong, for Action::BadUsage
};

// Options from the arguments after the program's name. Options may stand
// anywhere among the words until "--", after which every word is TEXT.
Options parseOptions(std::span<const std::string> args);

std::string usage();
std::string versionText();

// What the process writes and the status it ends with.
struct Outcome {
    std::string out; // what is left to write (all of it without Environment::writeOutput)
    std::string err;
    int status = 0;
};

// What running needs from the process around it.
struct Environment {
    std::filesystem::path defaultFont;
    // Every place the default font was looked for, defaultFont among them:
    // the report of a missing font names them all.
    std::vector<std::filesystem::path> fontPlaces;
    std::function<FontLoad(const std::filesystem::path&)> loadFont;
    // Standard input, read whole; called only when no TEXT was given.
    std::function<std::string(std::string& error)> readInput;
    // Turns the --font argument into a path (the platform's rule).
    std::function<std::filesystem::path(const std::string&)> pathFromArgument;
    // Optional: takes the generate command's output piece by piece as it is
    // made, returning false with the system's reason when it cannot be
    // written. Without it the output is collected in Outcome::out.
    std::function<bool(std::string_view bytes, std::string& error)> writeOutput;
};

// Runs the parsed command: usage, version, or the generate command on the input.
Outcome execute(const Options& options, const Environment& env);

} // namespace quorvel::cli
