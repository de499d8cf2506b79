#pragma once

#include <filesystem>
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

/// The result of an I/O call: empty error when it succeeded.
struct IoResult {
    std::string data; ///< the bytes read (for reads)
    std::string error; ///< the system's reason, empty on success
    bool ok() const { return error.empty(); }
};

/// Reads standard input whole, in binary mode (no line-end translation).
IoResult readStandardInput();

/// Writes all of the bytes to standard output (binary mode), retrying short writes.
IoResult writeStandardOutput(std::string_view bytes);

/// Writes all of the bytes to standard error; failures are ignored, as there is
/// nowhere left to report them.
void writeStandardError(std::string_view bytes);

} // namespace quorvel::process
