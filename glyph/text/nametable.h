// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

// Lookups both ways in a table of (value, name) rows, for the names that the
// command line, the dialog and the page give the enums.
namespace quorvel::names {

/// The name of a value; the first row's when several rows share the value.
template <class Enum, std::size_t N>
std::string_view nameOf(const std::pair<Enum, std::string_view> (&table)[N], Enum value)
{
    for (const auto& [v, n] : table)
        if (v == value)
            return n;
    return {};
}

/// The value of a name, or nothing.
template <class Enum, std::size_t N>
std::optional<Enum> valueOf(const std::pair<Enum, std::string_view> (&table)[N], std::string_view name)
{
    for (const auto& [v, n] : table)
        if (n == name)
            return v;
    return std::nullopt;
}

} // namespace quorvel::names
