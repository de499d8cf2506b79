// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/options/optiontable.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

// One parser over a program's rows of the option table: long options with
// their value as the next word or after '=', short ones (-f) with it as the
// next word, "--" ending the options, every value checked against its row.
namespace quorvel::options {

// An option as given, its value checked.
struct Given {
    const Option* option;
    Value value;
};

struct Parsed {
    std::vector<Given> given; // in the order given
    std::vector<std::string> operands; // the words that are no option, and all after "--"
    const Option* ended = nullptr; // --help or --version, where the parse stopped
    std::string error; // the first usage error
    bool ok() const { return error.empty(); }
};

// The arguments after the program's name, read with the rows. Options may
// stand anywhere among the operands until "--"; "-" alone is an operand.
Parsed parse(std::span<const Option> rows, std::span<const std::string> args);

// The option lines of --help, one a row (the hidden ones left out), the
// texts aligned: "  -s, --size N  text".
std::string helpLines(std::span<const Option> rows);

// One more line in helpLines' columns, for what is no row ("--").
std::string helpLine(std::span<const Option> rows, std::string_view left, std::string_view text);

// The rows for the shell completion, one a line of tab-separated fields:
// long name, short name, placeholder, kind (flag, file, choices, other),
// the choices' names separated by blanks, and the help text.
std::string dump(std::span<const Option> rows);

// The line a usage error ends with: "Try 'PROGRAM --help' for more information.\n".
std::string tryHelp(std::string_view program);

} // namespace quorvel::options
