// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

namespace quorvel {

/// A regular file's bytes mapped read-only: the pages the system already
/// caches for the file, faulted in as they are read, instead of a copy that
/// the system must first clear and later free.
///
/// A file cut shorter while it is mapped would end the process at the first
/// read past its new end (SIGBUS). Here the pages from the faulting one on
/// read as zeros instead, and changed() says so: the caller throws away what
/// it made from them. For a program that ends soon after reading (a long
/// lived one keeps a copy, which no other program can change).
class MappedFile {
public:
    /// Maps the file at path when it is a regular file exactly bytes long;
    /// null where it is not or the system cannot map it (read it instead).
    static std::unique_ptr<MappedFile> open(const std::filesystem::path& path, std::size_t bytes);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    /// The file's bytes.
    const std::uint8_t* data() const { return m_data; }
    /// How many there are.
    std::size_t size() const { return m_size; }
    /// True once the file has been cut shorter under the mapping, or has been
    /// written to or replaced in place since it was mapped: what was read
    /// from it may not be the file's bytes of any one moment.
    bool changed() const;

private:
    MappedFile(int fd, const std::uint8_t* data, std::size_t size, int slot);

    int m_fd;
    const std::uint8_t* m_data;
    std::size_t m_size;
    int m_slot; // in the table of mappings that the SIGBUS handler consults
    std::int64_t m_modified[2]; // the file's modification time when it was mapped
};

} // namespace quorvel
