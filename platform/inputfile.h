// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>

namespace quorvel {

// A file read front to back by the C library, without the streams library
// and the locales it brings into every program that links it (the page's
// module among them).
class InputFile {
public:
    InputFile() = default;
    // Opens the file for reading; false from isOpen(), errno set, when it cannot.
    explicit InputFile(const std::filesystem::path& path);
    ~InputFile() { close(); }
    InputFile(InputFile&& other) noexcept;
    InputFile& operator=(InputFile&& other) noexcept;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool isOpen() const { return m_file != nullptr; }
    // The length of the open file, or nothing when the system does not say.
    std::optional<std::uint64_t> length() const;
    // Reads up to n bytes into the buffer; how many it read, fewer at the
    // end of the file or on a failure.
    std::size_t read(void* into, std::size_t n);
    // True when nothing is left to read from where the reading stands.
    bool atEnd();
    void close();

private:
    std::FILE* m_file = nullptr;
};

} // namespace quorvel
