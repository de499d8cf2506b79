// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/font/fontfile.h"

#include "platform/mappedfile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <system_error>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace quorvel {

void FontMemoryRelease::operator()(std::uint8_t* p) const
{
    if (file)
        return; // the mapping goes with the last owner of file
#ifdef __linux__
    if (mapped) {
        ::munmap(p, bytes);
        return;
    }
#endif
    delete[] p;
}

bool FontMemoryRelease::fileChanged() const
{
    return file && file->changed();
}

FontMemory fontMemory(std::size_t bytes)
{
#if defined(__linux__) && defined(MAP_POPULATE)
    void* p
        = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (p != MAP_FAILED)
        return { static_cast<std::uint8_t*>(p), { bytes, true } };
#endif
    return { new std::uint8_t[bytes], { bytes, false } };
}

FontFile::FontFile(std::filesystem::path path)
    : m_path(std::move(path))
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(m_path, ec);
    if (ec || !fs::exists(status)) {
        const bool missing
            = !ec || ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory;
        const std::error_code reason = ec ? ec : std::make_error_code(std::errc::no_such_file_or_directory);
        fail(missing ? FontFileFailure::Missing : FontFileFailure::Unreadable, reason.message());
        return;
    }
    if (!fs::is_regular_file(status)) {
        fail(FontFileFailure::NotAFile,
            fs::is_directory(status) ? std::make_error_code(std::errc::is_a_directory).message() : "");
        return;
    }
    errno = 0;
    m_in = InputFile(m_path);
    if (!m_in.isOpen()) {
        fail(FontFileFailure::Unreadable, std::strerror(errno ? errno : EACCES));
        return;
    }
    // The length comes from the open file, so nothing is read from a file of the wrong size.
    const std::optional<std::uint64_t> length = m_in.length();
    if (!length) {
        fail(FontFileFailure::Unreadable, "cannot take the file's length");
        return;
    }
    m_length = *length;
    if (m_length == 0) {
        fail(FontFileFailure::Missing, "");
        return;
    }
}

void FontFile::fail(FontFileFailure failure, std::string reason)
{
    m_error = FontFileError { failure, std::move(reason), m_path, m_length };
    m_start.clear();
    m_in.close();
}

std::string_view FontFile::start(std::size_t n)
{
    if (m_error)
        return {};
    n = static_cast<std::size_t>(std::min<std::uint64_t>(n, m_length));
    if (n > m_start.size()) {
        // The reading stands where the kept bytes end.
        const std::size_t kept = m_start.size();
        m_start.resize(n);
        m_start.resize(kept + m_in.read(m_start.data() + kept, n - kept));
    }
    return m_start;
}

FontMemory FontFile::readWhole()
{
    if (m_error)
        return nullptr;
    if (m_length > std::numeric_limits<std::size_t>::max() / 2) {
        fail(FontFileFailure::Unreadable, std::make_error_code(std::errc::not_enough_memory).message());
        return nullptr;
    }
    const auto length = static_cast<std::size_t>(m_length);
    if (m_map)
        if (FontMemory mapped = mapWhole(length))
            return mapped;
    // Not zero-filled first: every byte is read from the file or the read fails.
    FontMemory bytes = fontMemory(length);
    std::copy(m_start.begin(), m_start.end(), bytes.get());
    if (const std::size_t rest = length - m_start.size(); rest > 0) {
        if (m_in.read(bytes.get() + m_start.size(), rest) != rest) {
            fail(FontFileFailure::Unreadable, "the file ended early while it was read");
            return nullptr;
        }
    }
    // A file that grew while it was read is not the font that was measured.
    if (!m_in.atEnd()) {
        m_length = m_in.length().value_or(m_length);
        fail(FontFileFailure::WrongLength, "");
        return nullptr;
    }
    m_start.clear();
    m_in.close();
    return bytes;
}

FontMemory FontFile::mapWhole(std::size_t length)
{
    // The path is opened again for its mapping: the file mapped is the one
    // measured and sniffed when it has the same length and begins with the
    // same bytes; else it is read from the stream as it would have been.
    std::shared_ptr<const MappedFile> file = MappedFile::open(m_path, length);
    if (!file || std::memcmp(m_start.data(), file->data(), m_start.size()) != 0)
        return nullptr;
    m_start.clear();
    m_in.close();
    // Never written through: the memory is the file's read-only mapping.
    auto* data = const_cast<std::uint8_t*>(file->data());
    return { data, { length, true, std::move(file) } };
}

void FontFile::refuseLength()
{
    if (!m_error)
        fail(FontFileFailure::WrongLength, "");
}

} // namespace quorvel
