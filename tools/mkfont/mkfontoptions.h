// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/font/imagekind.h"
#include "glyph/layout/layout.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quorvel::mkfont {

/// What the command line asks for; Dump: the option table for the shell completion.
enum class Action { Run, Help, Version, BadUsage, Dump };

/// quorvel-mkfont's command line, checked.
struct Options {
    Action action = Action::Run;
    std::string error; ///< why the usage is bad, for BadUsage
    bool force = false;
    int size = 16;
    int face = 0;
    bool halfWidth = false;
    ImageShape shape; ///< the image to write
    Layout layout; ///< the byte layout of its glyphs
    std::optional<std::filesystem::path> header;
    std::optional<std::string> name; ///< the header's identifier when given
    std::filesystem::path source;
    std::filesystem::path output;
};

/// Reads the arguments (without the program's name).
Options parseOptions(std::span<const std::string> args);

/// The --help text: usage, description, one option a line, details.
std::string helpText();

/// The option table for the shell completion (options::dump).
std::string optionsDump();

} // namespace quorvel::mkfont
