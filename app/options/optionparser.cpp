// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/options/optionparser.h"

#include <algorithm>

namespace quorvel::options {
namespace {

const Option* rowNamed(std::span<const Option> rows, std::string_view name)
{
    for (const Option& r : rows) {
        if (r.name == name)
            return &r;
        if (r.shortName && name.size() == 2 && name[0] == '-' && name[1] == r.shortName)
            return &r;
    }
    return nullptr;
}

bool anyShort(std::span<const Option> rows)
{
    return std::any_of(rows.begin(), rows.end(), [](const Option& r) { return r.shortName != 0; });
}

// The left column of --help: "-s, --size N", or "    --face N" beside short ones.
std::string namesColumn(const Option& r, bool shortColumn)
{
    std::string s = r.shortName ? std::string { '-', r.shortName, ',', ' ' } : shortColumn ? "    " : "";
    s += r.name;
    if (!r.placeholder.empty())
        s += " " + std::string(r.placeholder);
    return s;
}

// "  LEFT  TEXT", TEXT where every row's help starts.
std::string alignedLine(std::span<const Option> rows, const std::string& left, std::string_view text)
{
    const bool shortColumn = anyShort(rows);
    std::size_t width = left.size();
    for (const Option& r : rows)
        if (!r.hidden)
            width = std::max(width, namesColumn(r, shortColumn).size());
    return "  " + left + std::string(width - left.size() + 2, ' ') + std::string(text) + "\n";
}

} // namespace

Parsed parse(std::span<const Option> rows, std::span<const std::string> args)
{
    Parsed p;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            p.operands.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::string_view name = arg;
        std::optional<std::string_view> value;
        if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        const Option* row = rowNamed(rows, name);
        // --help=1 is no spelling of --help.
        if (!row || (row->ends && value)) {
            p.error = "unknown option '" + std::string(arg) + "'";
            return p;
        }
        if (row->ends) {
            p.ended = row;
            return p;
        }
        if (row->kind == ValueKind::None) {
            if (value) {
                p.error = "option '" + std::string(name) + "' takes no value";
                return p;
            }
            p.given.push_back({ row, {} });
            continue;
        }
        if (!value) {
            if (i + 1 == args.size()) {
                p.error = "option '" + std::string(name) + "' needs a value";
                return p;
            }
            value = args[++i];
        }
        auto checked = checkValue(*row, *value, p.error);
        if (!checked)
            return p;
        p.given.push_back({ row, std::move(*checked) });
    }
    return p;
}

std::string helpLine(std::span<const Option> rows, std::string_view left, std::string_view text)
{
    return alignedLine(rows, (anyShort(rows) ? "    " : "") + std::string(left), text);
}

std::string helpLines(std::span<const Option> rows)
{
    const bool shortColumn = anyShort(rows);
    std::string s;
    for (const Option& r : rows)
        if (!r.hidden)
            s += alignedLine(rows, namesColumn(r, shortColumn), r.help);
    return s;
}

std::string dump(std::span<const Option> rows)
{
    std::string s;
    for (const Option& r : rows) {
        if (r.hidden)
            continue;
        const char* kind = r.kind == ValueKind::None ? "flag"
            : r.kind == ValueKind::File              ? "file"
            : r.kind == ValueKind::Choice            ? "choices"
                                                     : "other";
        std::string names;
        for (const Choice& c : r.choices)
            names += (names.empty() ? "" : " ") + std::string(c.name);
        s += std::string(r.name) + "\t" + (r.shortName ? std::string { '-', r.shortName } : "") + "\t"
            + std::string(r.placeholder) + "\t" + kind + "\t" + names + "\t" + r.help + "\n";
    }
    return s;
}

std::string tryHelp(std::string_view program)
{
    return "Try '" + std::string(program) + " --help' for more information.\n";
}

} // namespace quorvel::options
