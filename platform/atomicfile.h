// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Writing a file so that readers see either the old content or the whole new
// content, never a part: the bytes go to a temporary file in the target's own
// directory (so the rename cannot cross file systems), which then replaces the
// target by rename. On any failure the temporary file is removed and the
// target is left exactly as it was; so it is when SIGINT, SIGTERM or SIGHUP
// ends the process (where the program has not handled them itself).
//
// A symbolic link is followed: the file it points to is replaced and the
// link stays. A target that exists and is neither a regular file nor a
// directory (a device, a FIFO, a socket) is written directly, as the shell's
// > would, with every write error reported.
namespace quorvel {

class InputFile;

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

/// The file a write to path replaces: the path with its symbolic links
/// followed (it need not exist yet); the path itself on a loop of links.
std::filesystem::path writeTarget(const std::filesystem::path& path);

/// Whether writing to a and writing to b would write the same file, whether
/// it exists yet or not: the paths' links followed as the writer follows
/// them, made absolute and normal; or one file already (hard links too).
bool sameWriteTarget(const std::filesystem::path& a, const std::filesystem::path& b);

/// A file written atomically piece by piece, for output too large to hold
/// whole: the pieces go to a temporary file beside the target as they come,
/// and commit() then replaces the target by rename, or with
/// ReplaceWhenChanged leaves a target that already held exactly those bytes
/// untouched. Destroyed before commit(), or after any failure, it removes the
/// temporary file and leaves the target as it was.
class AtomicFileWriter {
public:
    AtomicFileWriter(const std::filesystem::path& path, ExistingFile existing = ExistingFile::Replace);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    /// Writes the next piece; false once anything has failed (see error()).
    bool write(std::string_view bytes);
    /// Puts what was written in place of the target; the writer is done after it.
    WriteResult commit();
    /// "cannot write PATH: reason" once anything has failed; empty before.
    const std::string& error() const { return m_error; }

private:
    void fail(const std::string& reason);
    void discard();

    std::filesystem::path m_path; // as given, for messages
    std::filesystem::path m_target; // the file replaced: m_path with its links followed
    std::filesystem::path m_tmp;
    ExistingFile m_existing;
    std::filesystem::file_status m_status;
    std::FILE* m_file = nullptr;
    std::string m_error;
    // With ReplaceWhenChanged: the target read alongside, while it matches.
    std::unique_ptr<InputFile> m_old;
    std::vector<char> m_block;
    bool m_done = false;
    bool m_direct = false; // a device, FIFO or socket, written in place
    int m_slot = -1; // m_tmp's place among the files removed on a signal
};

} // namespace quorvel
