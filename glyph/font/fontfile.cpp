// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/font/fontfile.h"

#include "glyph/text/textunits.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace quorvel {
namespace {

constexpr const char* kFileDescription = "HZK16.GBK (748 KB (766,080 字节))";

} // namespace

void FontMemoryRelease::operator()(std::uint8_t* p) const
{
#ifdef __linux__
    if (mapped) {
        ::munmap(p, bytes);
        return;
    }
#endif
    delete[] p;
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

FontData::FontData(std::vector<std::uint8_t> bytes)
{
    if (bytes.size() != kFileSize)
        throw std::invalid_argument("font data must be 766,080 bytes");
    m_bytes = fontMemory(kFileSize);
    std::copy(bytes.begin(), bytes.end(), m_bytes.get());
}

FontData::FontData(Buffer bytes)
    : m_bytes(std::move(bytes))
{
}

Glyph FontData::glyph(int index) const
{
    Glyph g {};
    if (index >= 0 && index < kGlyphCount)
        std::copy_n(m_bytes.get() + static_cast<std::ptrdiff_t>(index) * kGlyphBytes, kGlyphBytes, g.begin());
    return g;
}

std::string FontLoad::title() const
{
    return std::string(kFileDescription) + "未找到!!  - -!";
}

std::string FontLoad::text() const
{
    std::string t = std::string("\r\n请将汉字库文件") + kFileDescription + "放入当前目录中!";
    switch (error) {
    case FontError::WrongLength:
        t += "\r\n现有文件的长度是 " + text::grouped(length) + " 字节,不是 766,080 字节。";
        break;
    case FontError::NotAFile:
        t += "\r\n现有的 HZK16.GBK 不是一个文件(例如是一个目录)。";
        break;
    case FontError::Unreadable:
        t += "\r\n现有文件无法读取: " + detail;
        break;
    case FontError::None:
    case FontError::Missing:
        break;
    }
    return t;
}

FontLoad openFontFile(const std::filesystem::path& path, std::ifstream& in)
{
    FontLoad r;
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        const bool missing
            = !ec || ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory;
        r.error = missing ? FontError::Missing : FontError::Unreadable;
        r.detail = ec.message();
        return r;
    }
    if (!std::filesystem::is_regular_file(status)) {
        r.error = FontError::NotAFile;
        return r;
    }
    in.open(path, std::ios::binary);
    if (!in) {
        r.error = FontError::Unreadable;
        r.detail = std::strerror(errno);
        return r;
    }
    // The length comes from the open file, so nothing is read from a file of the wrong size.
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    if (length < 0) {
        r.error = FontError::Unreadable;
        r.detail = "cannot take the file's length";
        return r;
    }
    r.length = static_cast<std::uint64_t>(length);
    if (r.length == 0)
        r.error = FontError::Missing;
    in.seekg(0);
    return r;
}

bool readFontBytes(std::ifstream& in, std::span<std::uint8_t> out, FontLoad& r)
{
    const auto size = static_cast<std::streamsize>(out.size());
    in.read(reinterpret_cast<char*>(out.data()), size);
    if (in.gcount() != size) {
        r.error = FontError::Unreadable;
        r.detail = "the file ended early while it was read";
        return false;
    }
    // A file that grew while it was read is not the font that was measured.
    if (in.peek() != std::char_traits<char>::eof()) {
        r.error = FontError::WrongLength;
        in.clear();
        in.seekg(0, std::ios::end);
        r.length = static_cast<std::uint64_t>(in.tellg());
        return false;
    }
    return true;
}

FontLoad loadFont(const std::filesystem::path& path)
{
    std::ifstream in;
    FontLoad r = openFontFile(path, in);
    if (!r.ok())
        return r;
    if (r.length != FontData::kFileSize) {
        r.error = FontError::WrongLength;
        return r;
    }
    // Not zero-filled first: every byte is read from the file or the load fails.
    FontData::Buffer bytes = fontMemory(FontData::kFileSize);
    if (!readFontBytes(in, { bytes.get(), FontData::kFileSize }, r))
        return r;
    r.font = std::shared_ptr<const FontData>(new FontData(std::move(bytes)));
    return r;
}

} // namespace quorvel
