// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

// Writing a file so that readers see either the old content or the whole new
// content, never a part: the bytes go to a temporary file in the target's own
// directory (so the rename cannot cross file systems), which then replaces the
// target by rename. On any failure the temporary file is removed and the
// target is left exactly as it was.
namespace quorvel {

enum class ExistingFile {
    Replace, ///< an existing target is replaced
    Keep, ///< an existing target is an error and stays as it is
    /// An existing target that already holds exactly the bytes is left
    /// untouched (its time stamps too, so a build sees no change); any other is replaced.
    ReplaceWhenChanged,
};

/// Outcome of an atomic write: empty error on success.
struct WriteResult {
    std::string error; ///< "cannot write PATH: reason" on failure
    bool unchanged = false; ///< ReplaceWhenChanged found the bytes already there and wrote nothing

    bool ok() const { return error.empty(); }
};

/// Writes the bytes to path through a temporary file and a rename.
WriteResult writeFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
    ExistingFile existing = ExistingFile::Replace);

/// Text form of writeFileAtomically; the characters are written unchanged.
WriteResult writeFileAtomically(
    const std::filesystem::path& path, std::string_view text, ExistingFile existing = ExistingFile::Replace);

} // namespace quorvel
