// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Helpers the fuzz targets share: the input as text, split into words, or
// put in a file of this process's own.
namespace quorvel::fuzz {

inline std::string_view asText(const std::uint8_t* data, std::size_t size)
{
    return { reinterpret_cast<const char*>(data), size };
}

// The words of an input split at its NUL bytes, as a command line's arguments.
inline std::vector<std::string> words(std::string_view text)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\0', start), text.size());
        out.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// A file of the given bytes, the same name for every input of one process.
std::filesystem::path scratchFile(std::string_view bytes);

} // namespace quorvel::fuzz
