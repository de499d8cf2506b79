// SPDX-License-Identifier: GPL-3.0-or-later
#include "inputfile.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <utility>

#ifdef _WIN32
#include <io.h>
#endif

namespace quorvel {

InputFile::InputFile(const std::filesystem::path& path)
{
#ifdef _WIN32
    m_file = ::_wfopen(path.c_str(), L"rb");
#else
    m_file = std::fopen(path.c_str(), "rb");
#endif
}

InputFile::InputFile(InputFile&& other) noexcept
    : m_file(std::exchange(other.m_file, nullptr))
{
}

InputFile& InputFile::operator=(InputFile&& other) noexcept
{
    if (this != &other) {
        close();
        m_file = std::exchange(other.m_file, nullptr);
    }
    return *this;
}

std::optional<std::uint64_t> InputFile::length() const
{
    if (!m_file)
        return std::nullopt;
#ifdef _WIN32
    struct _stat64 st;
    if (::_fstat64(::_fileno(m_file), &st) != 0)
        return std::nullopt;
#else
    struct stat st;
    if (::fstat(::fileno(m_file), &st) != 0)
        return std::nullopt;
#endif
    if (st.st_size < 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

std::size_t InputFile::read(void* into, std::size_t n)
{
    return m_file && n ? std::fread(into, 1, n, m_file) : 0;
}

bool InputFile::atEnd()
{
    if (!m_file)
        return true;
    const int c = std::fgetc(m_file);
    if (c == EOF)
        return true;
    std::ungetc(c, m_file);
    return false;
}

void InputFile::close()
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

} // namespace quorvel
