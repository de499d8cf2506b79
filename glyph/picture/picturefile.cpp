// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/picture/picturefile.h"

#include "glyph/picture/netpbm.h"

#include <stb_image.h>

#include <array>
#include <climits>
#include <memory>

namespace quorvel::picture {
namespace {

std::uint32_t bigEndian32(const std::uint8_t* p)
{
    return std::uint32_t { p[0] } << 24 | std::uint32_t { p[1] } << 16 | std::uint32_t { p[2] } << 8 | p[3];
}

std::uint32_t littleEndian32(const std::uint8_t* p)
{
    return std::uint32_t { p[3] } << 24 | std::uint32_t { p[2] } << 16 | std::uint32_t { p[1] } << 8 | p[0];
}

constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
    std::array<std::uint32_t, 256> t {};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[n] = c;
    }
    return t;
}();

std::uint32_t crc32(const std::uint8_t* p, std::size_t n)
{
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i)
        c = kCrcTable[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// What the decoder does not check and would otherwise pass over in silence,
// giving a picture partly grey or black: the ends of the file, and PNG's
// checksums. Empty when the file is whole.
std::string missingParts(std::span<const std::uint8_t> bytes, FileKind kind)
{
    switch (kind) {
    case FileKind::Png: {
        // Chunks of length, type, data and CRC after the signature, up to IEND.
        std::size_t at = 8;
        while (at + 12 <= bytes.size()) {
            const std::uint32_t length = bigEndian32(&bytes[at]);
            if (length > bytes.size() - at - 12)
                break;
            const std::uint8_t* type = &bytes[at + 4];
            if (crc32(type, length + 4) != bigEndian32(type + 4 + length))
                return "the checksum of a " + std::string(type, type + 4) + " chunk is wrong";
            if (std::string_view(reinterpret_cast<const char*>(type), 4) == "IEND")
                return {};
            at += 12 + length;
        }
        return "cut short: no IEND chunk";
    }
    case FileKind::Jpeg: {
        // Coded data stuffs every 0xFF with a 0, so the last start of scan
        // must be followed by the end-of-image marker.
        std::size_t lastScan = 0;
        for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
            if (bytes[i] == 0xFF && bytes[i + 1] == 0xDA)
                lastScan = i;
        // stb_image builds each Huffman table without checking its counts:
        // one of more than 256 codes writes past its arrays. Every table
        // (DHT marker 0xFFC4, before a scan or between scans) is checked
        // here, bytes past the end counting as 0 as the decoder reads them.
        const auto at = [&](std::size_t i) -> unsigned { return i < bytes.size() ? bytes[i] : 0; };
        for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
            if (bytes[i] != 0xFF || bytes[i + 1] != 0xC4)
                continue;
            const std::size_t end = std::min(i + 2 + (at(i + 2) << 8 | at(i + 3)), bytes.size());
            for (std::size_t t = i + 4; t < end;) {
                unsigned codes = 0;
                for (unsigned n = 0; n < 16; ++n) {
                    if (at(t + 1 + n) > 2u << n)
                        return "a Huffman table with more codes of one length than that length has";
                    codes += at(t + 1 + n);
                }
                if (codes > 256)
                    return "a Huffman table of more than 256 codes";
                t += 17 + codes;
            }
        }
        for (std::size_t i = lastScan; i + 1 < bytes.size(); ++i)
            if (bytes[i] == 0xFF && bytes[i + 1] == 0xD9)
                return {};
        return "cut short: no end-of-image marker";
    }
    case FileKind::Gif:
        return bytes.back() == 0x3B ? std::string() : "cut short: no trailer";
    case FileKind::Bmp: {
        if (bytes.size() < 30)
            return "cut short in its header";
        const std::uint32_t offset = littleEndian32(&bytes[10]);
        const std::uint32_t header = littleEndian32(&bytes[14]);
        if (header < 40 || bytes.size() < 14 + 40)
            return {}; // an old OS/2 header: left to the decoder
        const auto width = static_cast<std::int32_t>(littleEndian32(&bytes[18]));
        const auto height = static_cast<std::int32_t>(littleEndian32(&bytes[22]));
        const unsigned bits = bytes[28] | bytes[29] << 8;
        const std::uint32_t compression = littleEndian32(&bytes[30]);
        if (compression != 0 && compression != 3)
            return {}; // the decoder refuses these
        const std::uint64_t rowBytes
            = (std::uint64_t { static_cast<std::uint32_t>(width < 0 ? -std::int64_t { width } : width) }
                      * bits
                  + 31)
            / 32 * 4;
        const std::uint64_t rows = height < 0 ? -std::int64_t { height } : height;
        if (std::uint64_t { offset } + rowBytes * rows > bytes.size())
            return "cut short: " + std::to_string(rowBytes * rows) + " bytes of dots expected";
        return {};
    }
    case FileKind::Netpbm:
    case FileKind::Unknown:
        break;
    }
    return {};
}

} // namespace

FileRead damagedPicture(FileKind kind, const std::string& why)
{
    return { {}, "damaged " + std::string(fileKindName(kind)) + " picture: " + why, Problem::Damaged, kind };
}

FileRead tooManyDots(FileKind kind, long long width, long long height)
{
    return { {},
        "a picture of " + std::to_string(width) + "x" + std::to_string(height)
            + " dots is more than can be read",
        Problem::TooManyDots, kind, static_cast<int>(std::min<long long>(width, INT_MAX)),
        static_cast<int>(std::min<long long>(height, INT_MAX)) };
}

FileRead readPicture(std::span<const std::uint8_t> bytes)
{
    const FileKind kind = fileKind(bytes);
    if (kind == FileKind::Unknown)
        return { {}, "not a picture (PNG, BMP, GIF, JPEG, PBM, PGM or PPM)", Problem::NotAPicture, kind };
    // stb_image reads only the raw grey and colour Netpbm pictures, and those
    // neither scaled to their largest value nor checked for their length.
    if (kind == FileKind::Netpbm)
        return readNetpbm(bytes);
    if (const std::string missing = missingParts(bytes, kind); !missing.empty())
        return damagedPicture(kind, missing);

    const auto length = static_cast<int>(std::min<std::size_t>(bytes.size(), 0x7FFFFFFF));
    int width = 0;
    int height = 0;
    int channels = 0;
    if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels))
        return damagedPicture(kind, stbi_failure_reason());
    // A BMP may say 0 rows or columns, and the decoder then gives no dots.
    if (width <= 0 || height <= 0)
        return damagedPicture(
            kind, "it has no dots (" + std::to_string(width) + "x" + std::to_string(height) + ")");
    if (std::size_t(width) * std::size_t(height) > kMaxFileDots)
        return tooManyDots(kind, width, height);
    const std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 0), stbi_image_free);
    if (!pixels)
        return damagedPicture(kind, stbi_failure_reason());
    return { fromPixels(pixels.get(), width, height, channels), {} };
}

} // namespace quorvel::picture
