// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Process services for the command-line programs: where the executable lies,
// the arguments as UTF-8, and whole-stream standard input and output.
namespace quorvel::process {

/// The directory that holds the running executable, or an empty path when
/// the system cannot tell.
std::filesystem::path executableDirectory();

/// The command-line arguments after the program's name, as UTF-8 on Windows
/// (taken from the wide command line) and as the bytes given elsewhere.
std::vector<std::string> arguments(int argc, char** argv);

/// A path named by a command-line argument (UTF-8 on Windows, bytes elsewhere).
std::filesystem::path pathFromArgument(const std::string& argument);

/// A path as UTF-8 for messages: Windows paths are wide, and their narrow form
/// is in the system's code page (or cannot be made at all); elsewhere the bytes.
std::string utf8Path(const std::filesystem::path& path);

/// The result of an I/O call: empty error when it succeeded.
struct IoResult {
    std::string data; ///< the bytes read (for reads)
    std::string error; ///< the system's reason, empty on success
    bool ok() const { return error.empty(); }
};

/// Reads a whole file in binary mode; the error names the system's reason
/// (a folder is "it is a directory").
IoResult readFile(const std::filesystem::path& path);

/// Takes one piece of what is read; false to read no further.
using TakePiece = std::function<bool(std::string_view piece)>;

/// The most bytes that one piece of readStandardInputInPieces or readFileInPieces holds:
/// few enough that the piece and its decoded text stay in the same few warm
/// pages, each new page costing a run more than the reads a larger piece saves.
inline constexpr std::size_t kReadPiece = 16 * 1024;

/// Reads standard input in binary mode (no line-end translation), giving it
/// to take piece by piece in order, so that it is never held whole; from a
/// Windows console, the typed characters up to end of file or Ctrl+Z, as
/// UTF-8. The system's reason when a read fails, else empty.
std::string readStandardInputInPieces(const TakePiece& take);

/// True when standard input can be read again from where it stands, the
/// same bytes: a regular file (not a pipe, terminal or device). Asked just
/// before readStandardInputInPieces, it keeps that place for readStandardInputAgain.
bool standardInputReadsAgain();

/// Reads standard input again from where it stood when standardInputReadsAgain()
/// last said it can, as readStandardInputInPieces read it from there.
std::string readStandardInputAgain(const TakePiece& take);

/// Reads a file as readFile does, piece by piece into take; the system's
/// reason when it cannot be opened or a read fails, else empty.
std::string readFileInPieces(const std::filesystem::path& path, const TakePiece& take);

/// True when path names a regular file, which can be read again.
bool isRegularFile(const std::filesystem::path& path);

/// The text encoding of the bytes written to standard output.
enum class OutputEncoding {
    Utf8,
    Gbk, ///< code page 936
};

/// Tells how the bytes for standard output are encoded (UTF-8 until told).
/// A Windows console is given the characters decoded from them; elsewhere,
/// and when the output is not a console, the bytes go out unchanged.
void setStandardOutputEncoding(OutputEncoding encoding);

/// Writes all of the bytes to standard output (binary mode), retrying short writes.
/// A Windows console is written as characters instead (see setStandardOutputEncoding).
IoResult writeStandardOutput(std::string_view bytes);

/// Writes all of the bytes to standard error; failures are ignored, as there is
/// nowhere left to report them.
void writeStandardError(std::string_view bytes);

} // namespace quorvel::process
