// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontcoded.h"

#include <algorithm>
#include <cstddef>

namespace quorvel::text {
namespace {

constexpr unsigned char kFirstWordCharacter = '0';

bool isCount(char c)
{
    return static_cast<unsigned char>(c) < kFirstWordCharacter;
}

} // namespace

bool inFrontCoded(std::string_view list, std::string_view name)
{
    if (name.empty())
        return false;
    // Walking the sorted words, each before name: matched is how many leading
    // characters the last one shares with name.
    std::size_t matched = 0;
    std::size_t at = 0;
    while (at < list.size()) {
        const std::size_t shared = static_cast<unsigned char>(list[at++]);
        std::size_t end = at;
        while (end < list.size() && !isCount(list[end]))
            ++end;
        const std::string_view rest = list.substr(at, end - at);
        at = end;
        // Sharing more with the word before than name does, this word still
        // parts from name where that one did, below it.
        if (shared > matched)
            continue;
        // Sharing less, it is above the word before where that one equals
        // name, so above name, and so is every word after it.
        if (shared < matched)
            return false;
        const std::string_view tail = name.substr(shared);
        const auto [w, n] = std::mismatch(rest.begin(), rest.end(), tail.begin(), tail.end());
        if (w == rest.end() && n == tail.end())
            return true;
        // Past name (name is a beginning of this word, or a smaller character).
        if (n == tail.end()
            || (w != rest.end() && static_cast<unsigned char>(*w) > static_cast<unsigned char>(*n)))
            return false;
        matched = shared + static_cast<std::size_t>(w - rest.begin());
    }
    return false;
}

} // namespace quorvel::text
