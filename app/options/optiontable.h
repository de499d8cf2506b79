// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/write/format.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The one table of options: what each is called on the command line, the
// values it takes (named by the core's own name tables), which formats use
// it, its help line, its Chinese label and tooltip, its limits and its key in
// the export dialog's settings file. The parsers, --help, the manual pages,
// the shell completion, the settings file, the dialog and the page read it.
namespace quorvel::options {

// Every option of quorvel-cli and quorvel-mkfont.
enum class OptionId {
    Font,
    Size,
    Face,
    FontLayout,
    HalfWidth,
    WithAscii,
    AsciiFont,
    Codes,
    Lookup,
    Controller,
    Format,
    Panel,
    Encoding,
    Scan,
    BitOrder,
    Invert,
    Proportional,
    Target,
    Name,
    Input,
    StringsOnly,
    InputEncoding,
    Output,
    Strict,
    Unique,
    Sort,
    Image,
    Threshold,
    Dither,
    Width,
    Height,
    Rotate,
    Flip,
    Force,
    Charset,
    Header,
    Help,
    Version,
    Dump,
};

// What an option's value is.
enum class ValueKind {
    None, // a switch
    File, // a file name, never empty
    Number, // a whole number within the row's limits
    Choice, // one of the row's choices
    Identifier, // a C identifier
    NumberOrAuto, // a whole number within the row's limits, or "auto" (kAuto)
};

// One value of a choice option.
struct Choice {
    std::string_view name; // as the command line spells it: the core's name
    int value; // the enum's value
    std::u16string_view label; // the Chinese word the dialog and the page show
    std::u16string_view tip; // their tooltip; may be empty
    std::string_view remark = {}; // after the name in --help, in brackets: "the default"
};

// One row of the table.
struct Option {
    OptionId id {};
    std::string_view name {}; // "--scan"
    char shortName = 0; // 'f' for -f; 0 when there is none
    ValueKind kind = ValueKind::None;
    std::string_view placeholder {}; // the value in --help: "NAME", "FILE", "N"
    // Choices: the value's noun in "unknown scan 'x' (...)"; numbers: what
    // the number is in "needs a whole number from 8 to 64".
    std::string_view noun {};
    std::vector<Choice> choices {}; // the values listed, the default first where there is one
    // Every spelling a choice option takes (aliases among them), already in
    // lower case; without it, the choices' names.
    std::optional<int> (*named)(std::string_view) = nullptr;
    int low = 0, high = 0; // a number's limits, both taken
    std::string help {}; // the --help line, value lists filled in
    std::u16string_view label {}; // Chinese, as the dialog labels the control
    std::u16string_view tip {};
    std::string_view settingsKey {}; // where the export dialog keeps it; empty when it does not
    bool (*usedBy)(const FormatInfo&) = nullptr; // which formats use it; nullptr: every one
    bool ends = false; // --help, --version: the parse stops there and does that
    bool hidden = false; // not in --help (the machine-readable dump)

    // True when the format uses the option.
    bool usedByFormat(const FormatInfo& format) const { return !usedBy || usedBy(format); }
    // The choice of a value, or nullptr.
    const Choice* choice(int value) const;
};

// quorvel-cli's rows, in the order --help lists them.
std::span<const Option> cliOptions();
// quorvel-cli's row of an option.
const Option& cliOption(OptionId id);
// The values of the options the export dialog and the page offer, the words
// they show for them included: the core's names in the core's order.
const std::vector<Choice>& formatChoices();
const std::vector<Choice>& scanChoices();
// A picture's choices.
const std::vector<Choice>& ditherChoices();
const std::vector<Choice>& rotationChoices();
const std::vector<Choice>& flipChoices();
const std::vector<Choice>& bitOrderChoices();
const std::vector<Choice>& targetChoices();
const std::vector<Choice>& panelChoices();
const std::vector<Choice>& encodingChoices();
const std::vector<Choice>& codeKeysChoices();
const std::vector<Choice>& controllerChoices();
// A font image's layout, "rows,msb" to "bands,lsb": each scan with each bit order.
const std::vector<Choice>& fontLayoutChoices();
// The layout of a fontLayoutChoices() value (never inverted).
Layout fontLayoutOfValue(int value);

// A NumberOrAuto option's value for "auto".
inline constexpr int kAuto = -1;

// --input-encoding's value for "auto" beside the text encodings.
inline constexpr int kAutoEncoding = -1;

// The glyph height's and a collection face's limits, the same for every front end.
inline constexpr int kMinFace = 0;
inline constexpr int kMaxFace = 65535;

// A value checked against its row: the choice's or the number's value, and
// the text as given (a file name, an identifier).
struct Value {
    int number = 0;
    std::string text;
};
// The value of text for the row, or nothing with the reason in error
// (quorvel-cli's wording: "unknown scan 'x' (rows, columns, pages or bands)").
std::optional<Value> checkValue(const Option& row, std::string_view text, std::string& error);

// The --help section that says what each scan is and which controllers use it.
std::string scanHelp();

// A row's value as the settings file keeps it under the row's key: a
// choice's name, a number in decimal, "true" or "false" for a switch (number
// 0 or 1), the text itself for a file or an identifier.
std::string settingText(const Option& row, int number, std::string_view text = {});
// The value the settings file keeps for the row (setting is nothing when the
// key is missing), checked as the command line checks it: nothing when it is
// missing or bad, so that the key alone takes its default.
std::optional<Value> settingValue(const Option& row, const std::string* setting);

// "a, b or c" of the choices' names.
std::string alternatives(std::span<const Choice> choices);
// The same with each choice's remark: "rows (the default), columns, pages or bands".
std::string listed(std::span<const Choice> choices);
// The same of any names.
std::string alternatives(std::span<const std::string_view> names);

// The file name suffix of an output, with its dot: the format's, and for
// assembler the one its assembler expects (.a51 for Keil, .asm for SDCC).
std::string_view fileSuffix(const FormatOptions& options);
// The name a file of the output is offered under: the tables' C name where
// the format has one, else "glyphs", with fileSuffix.
std::string defaultFileName(const FormatOptions& options);

} // namespace quorvel::options
