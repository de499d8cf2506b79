// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/cli.h"
#include "app/options/optionparser.h"
#include "app/options/optiontable.h"
#include "glyph/text/textunits.h"

#include <gtest/gtest.h>

#include <set>

namespace quorvel::options {
namespace {

std::vector<std::string> words(std::initializer_list<const char*> list)
{
    return { list.begin(), list.end() };
}

// Every value an option lists is the core's own name, and the command line
// takes it for that value.
TEST(OptionTable, EveryValueIsTheCoresNameAndParses)
{
    for (const FormatInfo& f : formatTable()) {
        const cli::Options o = cli::parseOptions(words({ "--format", f.name.data() }));
        ASSERT_EQ(o.action, cli::Action::Run) << f.name << ": " << o.error;
        EXPECT_EQ(o.format.format, f.format);
    }
    EXPECT_EQ(formatChoices().size(), formatTable().size());
    for (const Choice& c : scanChoices())
        EXPECT_EQ(scanNamed(c.name), Scan(c.value));
    for (const Choice& c : bitOrderChoices())
        EXPECT_EQ(bitOrderNamed(c.name), BitOrder(c.value));
    for (const Choice& c : targetChoices())
        EXPECT_EQ(targetNamed(c.name), Target(c.value));
    for (const Choice& c : panelChoices())
        EXPECT_EQ(panelNamed(c.name), Panel(c.value));
    for (const Choice& c : encodingChoices())
        EXPECT_EQ(encodingNamed(c.name), TextEncoding(c.value));
    for (const Option& row : cliOptions()) {
        for (const Choice& c : row.choices) {
            std::string error;
            const auto v = checkValue(row, c.name, error);
            ASSERT_TRUE(v) << row.name << " " << c.name << ": " << error;
            EXPECT_EQ(v->number, c.value) << row.name << " " << c.name;
            EXPECT_FALSE(c.label.empty()) << row.name << " " << c.name << " has no Chinese word";
        }
    }
}

// Names, short names and settings keys are each used once; every row that
// the dialog or the page shows has its Chinese label.
TEST(OptionTable, NamesAndKeysAreUnique)
{
    std::set<std::string_view> names, keys;
    std::set<char> shorts;
    for (const Option& row : cliOptions()) {
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
        if (row.shortName) {
            EXPECT_TRUE(shorts.insert(row.shortName).second) << row.name;
        }
        if (!row.settingsKey.empty()) {
            EXPECT_TRUE(keys.insert(row.settingsKey).second) << row.settingsKey;
            EXPECT_FALSE(row.label.empty()) << row.name;
        }
        EXPECT_EQ(row.kind == ValueKind::None, row.placeholder.empty()) << row.name;
    }
}

// The limits are the same everywhere: sizes 8 to 64, faces 0 to 65535.
TEST(OptionTable, Limits)
{
    struct Case {
        OptionId id;
        const char* text;
        bool ok;
    };
    const Case cases[] = {
        { OptionId::Size, "8", true },
        { OptionId::Size, "64", true },
        { OptionId::Size, "7", false },
        { OptionId::Size, "65", false },
        { OptionId::Size, "16 ", false },
        { OptionId::Size, "+16", false },
        { OptionId::Size, "", false },
        { OptionId::Size, "0x10", false },
        { OptionId::Face, "0", true },
        { OptionId::Face, "65535", true },
        { OptionId::Face, "65536", false },
        { OptionId::Face, "-1", false },
        { OptionId::Face, "99999999999", false },
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(checkValue(cliOption(c.id), c.text, error).has_value(), c.ok) << c.text << ": " << error;
    }
}

// The parsing engine over rows of its own: short and long spellings, values
// after '=' or as the next word, "--", and the first error only.
TEST(OptionParser, Cases)
{
    std::vector<Option> rows;
    rows.push_back({ .id = OptionId::Force, .name = "--force", .shortName = 'f' });
    rows.push_back({ .id = OptionId::Size,
        .name = "--size",
        .shortName = 's',
        .kind = ValueKind::Number,
        .placeholder = "N",
        .noun = "a whole number",
        .low = 8,
        .high = 64 });
    rows.push_back({ .id = OptionId::Scan,
        .name = "--scan",
        .kind = ValueKind::Choice,
        .placeholder = "NAME",
        .noun = "scan",
        .choices = scanChoices() });
    rows.push_back({ .id = OptionId::Help, .name = "--help", .shortName = 'h', .ends = true });
    struct Case {
        std::vector<std::string> args;
        std::string given; // each option's name and value, then "|" and the operands
        std::string error = {};
    };
    // clang-format off
    const Case cases[] = {
        {{"a", "-f", "b"},                 "--force=|a b"},
        {{"-s", "12", "--size=24"},        "--size=12 --size=24|"},
        {{"--scan", "PAGES", "-"},         "--scan=pages|-"},
        {{"--", "-f", "--scan"},           "|-f --scan"},
        {{"x", "--help", "--bogus"},       "help"},
        {{"-s"},                           "", "option '-s' needs a value"},
        {{"--size=7"},                     "", "option '--size' needs a whole number from 8 to 64, not '7'"},
        {{"-s=12"},                        "", "unknown option '-s=12'"},
        {{"--force=1"},                    "", "option '--force' takes no value"},
        {{"--help=1"},                     "", "unknown option '--help=1'"},
        {{"--scan", "diagonal", "--bogus"}, "", "unknown scan 'diagonal' (rows, columns, pages or bands)"},
        {{"-fs", "12"},                    "", "unknown option '-fs'"},
    };
    // clang-format on
    for (const Case& c : cases) {
        const Parsed p = parse(rows, c.args);
        EXPECT_EQ(p.error, c.error) << c.args.front();
        if (!c.error.empty())
            continue;
        std::string given;
        if (p.ended) {
            given = "help";
        } else {
            for (const Given& g : p.given)
                given += (given.empty() ? "" : " ") + std::string(g.option->name) + "=" + g.value.text;
            given += "|";
            for (std::size_t i = 0; i < p.operands.size(); ++i)
                given += (i ? " " : "") + p.operands[i];
        }
        EXPECT_EQ(given, c.given) << c.args.front();
    }
}

TEST(OptionParser, HelpAndDumpComeFromTheRows)
{
    const std::string help = cli::usage();
    const std::string dumped = dump(cliOptions());
    for (const Option& row : cliOptions()) {
        if (row.hidden) {
            EXPECT_EQ(help.find(row.name), std::string::npos) << row.name;
            continue;
        }
        EXPECT_NE(help.find(row.help), std::string::npos) << row.name;
        EXPECT_NE(dumped.find(std::string(row.name) + "\t"), std::string::npos) << row.name;
    }
    EXPECT_NE(dumped.find("--scan\t\tNAME\tchoices\trows columns pages bands\t"), std::string::npos);
    EXPECT_NE(dumped.find("--help\t-h\t\tflag\t"), std::string::npos);
    EXPECT_EQ(tryHelp("quorvel-mkfont"), "Try 'quorvel-mkfont --help' for more information.\n");
}

TEST(OptionTable, DefaultFileNames)
{
    FormatOptions f;
    EXPECT_EQ(defaultFileName(f), "glyphs.txt");
    f.format = Format::Binary;
    EXPECT_EQ(defaultFileName(f), "glyphs.bin");
    f.format = Format::C;
    f.name = "hz24";
    EXPECT_EQ(defaultFileName(f), "hz24.c");
    f.format = Format::Assembler;
    f.target = Target::Keil;
    EXPECT_EQ(defaultFileName(f), "hz24.a51");
    f.target = Target::Sdcc;
    EXPECT_EQ(defaultFileName(f), "hz24.asm");
}

} // namespace
} // namespace quorvel::options
