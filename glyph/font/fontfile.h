// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/font/glyph.h"

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace quorvel {

struct FontLoad;

/// Gives back the memory of fontMemory().
struct FontMemoryRelease {
    std::size_t bytes = 0;
    bool mapped = false;
    void operator()(std::uint8_t* p) const;
};
/// Memory that a font file is read into whole.
using FontMemory = std::unique_ptr<std::uint8_t[], FontMemoryRelease>;

/// Memory for a font file of the given length, left unfilled for the file's
/// bytes. Where the system allows, its pages are mapped in one call rather
/// than faulted in one at a time as the file is read, which is most of the
/// cost of loading a font.
FontMemory fontMemory(std::size_t bytes);

/// The whole font file HZK16.GBK in memory: 23,940 glyphs of 32 bytes, never changed.
class FontData {
public:
    static constexpr std::uint64_t kFileSize = 766080;

    /// Takes exactly kFileSize bytes.
    explicit FontData(std::vector<std::uint8_t> bytes);

    /// The glyph at an index 0..23,939 (bytes copied out of the file image).
    Glyph glyph(int index) const;
    /// The file's bytes, offset 0 first.
    std::span<const std::uint8_t> bytes() const { return { m_bytes.get(), kFileSize }; }

    // What loadFont reads the file into.
    using Buffer = FontMemory;

private:
    // loadFont reads the file straight into a buffer of its own (see fontfile.cpp).
    friend FontLoad loadFont(const std::filesystem::path& path);
    explicit FontData(Buffer bytes);

    Buffer m_bytes;
};

/// Why a font file could not be loaded.
enum class FontError {
    None,
    Missing, ///< no such file, or an empty one
    WrongLength, ///< a file whose length is not 766,080 bytes
    NotAFile, ///< a directory or another kind of entry
    Unreadable, ///< a file that exists but cannot be opened or read
};

/// Outcome of loading a font file: the data, or the reason it is missing.
struct FontLoad {
    std::shared_ptr<const FontData> font;
    FontError error = FontError::None;
    std::uint64_t length = 0; ///< the file's length, for WrongLength
    std::string detail {}; ///< the system's reason, for Unreadable

    /// True when the font was loaded.
    bool ok() const { return error == FontError::None; }
    /// The warning box's title (UTF-8).
    std::string title() const;
    /// The warning box's text (UTF-8, lines joined by CR LF).
    std::string text() const;
};

/// The fixed file name of the font, "HZK16.GBK".
inline constexpr const char* kFontFileName = "HZK16.GBK";
/// The file name of the default half-width font, a 16-dot ASCII image: "ASC16".
inline constexpr const char* kHalfWidthFontFileName = "ASC16";

/// Loads a font file whole after checking its length; never reads a file of another length.
FontLoad loadFont(const std::filesystem::path& path);

/// Opens a font file for reading and takes its length from the open file: the
/// first step of every font image's load. An error (Missing for an empty file)
/// when it cannot be read; the stream stands at the start otherwise.
FontLoad openFontFile(const std::filesystem::path& path, std::ifstream& in);

/// Reads exactly out.size() bytes, the file's whole measured length; false,
/// with the error in r, when the file ended early or has grown meanwhile.
bool readFontBytes(std::ifstream& in, std::span<std::uint8_t> out, FontLoad& r);

} // namespace quorvel
