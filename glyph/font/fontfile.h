// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/inputfile.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

class MappedFile;

/// Gives back the memory of fontMemory(), or a font file's mapping.
struct FontMemoryRelease {
    std::size_t bytes = 0;
    bool mapped = false;
    std::shared_ptr<const MappedFile> file {}; ///< the mapped file, unmapped with its last owner
    void operator()(std::uint8_t* p) const;
    /// True when the mapped file changed while it was mapped (cut shorter or
    /// written): what was read from it is no one version of the file.
    bool fileChanged() const;
};
/// Memory that a font file is read into whole.
using FontMemory = std::unique_ptr<std::uint8_t[], FontMemoryRelease>;

/// Memory for a font file of the given length, left unfilled for the file's
/// bytes. Where the system allows, its pages are mapped in one call rather
/// than faulted in one at a time as the file is read, which is most of the
/// cost of loading a font.
FontMemory fontMemory(std::size_t bytes);

/// The file name of the window's font, the 16-dot GBK image: "HZK16.GBK".
inline constexpr const char* kFontFileName = "HZK16.GBK";
/// The file name of the default half-width font, a 16-dot ASCII image: "ASC16".
inline constexpr const char* kHalfWidthFontFileName = "ASC16";

/// How reading a font file failed.
enum class FontFileFailure {
    Missing, ///< no such file, or an empty one
    NotAFile, ///< a directory, a FIFO, a device
    Unreadable, ///< a file that exists but cannot be opened or read
    WrongLength, ///< a file of no length that the reader takes
};

/// Why a font file could not be read: what failed, the system's reason
/// (where it gave one) and the file.
struct FontFileError {
    FontFileFailure failure = FontFileFailure::Missing;
    std::string reason {};
    std::filesystem::path file {};
    std::uint64_t length = 0; ///< the file's length, once it was measured
};

/// A font file opened for reading and measured at once, then read front to
/// back a single time: its first bytes to tell what it is, then, for an
/// image, the rest. Special files are refused before they are opened (opening
/// a FIFO would wait for a writer), and nothing is read from a file whose
/// length no reader takes.
class FontFile {
public:
    /// Opens and measures the file; error() says why when it cannot be read.
    explicit FontFile(std::filesystem::path path);

    /// The path it was opened by.
    const std::filesystem::path& path() const { return m_path; }
    /// Why the file cannot be read, or null while it can.
    const FontFileError* error() const { return m_error ? &*m_error : nullptr; }
    /// The length measured on the open file.
    std::uint64_t length() const { return m_length; }

    /// Its first bytes, up to n (fewer in a shorter file), read once and kept:
    /// what its content says it is. Empty once error() is set.
    std::string_view start(std::size_t n);
    /// The whole file in memory of its measured length, going on from the
    /// bytes start() has read; null, with error() set, when the file ended
    /// early or grew meanwhile. Mapped rather than read after mapWhenRead(),
    /// where the system can.
    FontMemory readWhole();
    /// readWhole() maps the file read-only instead of copying it, for a run
    /// that ends soon after: the pages of the system's cache are used as they
    /// are, and a file changed meanwhile shows in FontMemoryRelease::fileChanged.
    void mapWhenRead() { m_map = true; }
    /// Ends the reading as of a length the reader does not take.
    void refuseLength();

private:
    void fail(FontFileFailure failure, std::string reason);
    FontMemory mapWhole(std::size_t length);

    std::filesystem::path m_path;
    InputFile m_in;
    std::uint64_t m_length = 0;
    std::string m_start;
    bool m_map = false;
    std::optional<FontFileError> m_error;
};

} // namespace quorvel
