// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/cli.h"
#include "app/font/dataplaces.h"
#include "platform/atomicfile.h"
#include "platform/process.h"

#include <new>

namespace {

// --output through a temporary file, left untouched when it already holds the output.
class AtomicOutput : public quorvel::cli::OutputFile {
public:
    explicit AtomicOutput(const std::filesystem::path& path)
        : m_writer(path, quorvel::ExistingFile::ReplaceWhenChanged)
    {
    }
    bool write(std::string_view bytes, std::string& error) override
    {
        // A failed write leaves the reason in error; a successful one doesn't touch it.
        if (m_writer.write(bytes))
            return true;
        error = m_writer.error();
        return false;
    }
    bool commit(std::string& error) override
    {
        const quorvel::WriteResult r = m_writer.commit();
        // Assigned on success too, so the caller's error then holds whatever the result carries.
        error = r.error;
        return r.ok();
    }

private:
    quorvel::AtomicFileWriter m_writer;
};

} // namespace

int main(int argc, char** argv)
{
    using namespace quorvel;
    const std::vector<std::string> args = process::arguments(argc, argv);
    // Bad usage doesn't end the program here: it comes back as an action, which execute() turns
    // into a message and status 2.
    const cli::Options options = cli::parseOptions(args);
    // Set before execute(), because a run writes to standard output while it is still converting.
    if (options.format.encoding == TextEncoding::Gbk)
        process::setStandardOutputEncoding(process::OutputEncoding::Gbk);

    cli::Environment env;
    const std::filesystem::path programFolder = process::executableDirectory();
    // Only candidates: jobRequest() chooses among them when --font is not given, and also looks
    // for the ASCII font in the folders of the half-width ones.
    env.fontPlaces = dataFilePlaces(programFolder, kFontFileName);
    env.halfWidthFontPlaces = dataFilePlaces(programFolder, kHalfWidthFontFileName);
    env.openFont = openGlyphFont;
    env.pathFromArgument = process::pathFromArgument;
    env.readFile = [](const std::filesystem::path& p, std::string& error) {
        process::IoResult in = process::readFile(p);
        // An empty error is what callers take as success, so it is assigned on every call.
        error = in.error;
        // The move is needed: in.data is a member, which a plain return would copy.
        return std::move(in.data);
    };
    // No file means standard input, the form streamed() gives the name "-".
    env.streamInput = [](const std::optional<std::filesystem::path>& file,
                          const std::function<bool(std::string_view)>& take) {
        return file ? process::readFileInPieces(*file, take) : process::readStandardInputInPieces(take);
    };
    // Decides how auto encoding prepares for GBK: true means a second read, false means keeping
    // the first bytes in memory. A path that is not a regular file, such as a named pipe, gets the
    // second way.
    env.readsAgain = [](const std::optional<std::filesystem::path>& file) {
        return file ? process::isRegularFile(*file) : process::standardInputReadsAgain();
    };
    env.streamInputAgain = [](const std::optional<std::filesystem::path>& file,
                               const std::function<bool(std::string_view)>& take) {
        return file ? process::readFileInPieces(*file, take) : process::readStandardInputAgain(take);
    };
    env.writeFile = [](const std::filesystem::path& p, std::string_view bytes, std::string& error) {
        const WriteResult written = writeFileAtomically(p, bytes, ExistingFile::ReplaceWhenChanged);
        error = written.error;
        return written.ok();
    };
    env.openOutputFile = [](const std::filesystem::path& p) -> std::unique_ptr<cli::OutputFile> {
        return std::make_unique<AtomicOutput>(p);
    };
    // The output is written as it is made; a failed write ends the run with
    // its reason in outcome.err and status 1.
    env.writeOutput = [](std::string_view bytes, std::string& error) {
        const process::IoResult written = process::writeStandardOutput(bytes);
        error = written.error;
        return written.ok();
    };

    cli::Outcome outcome;
    try {
        outcome = cli::execute(options, env);
    } catch (const std::bad_alloc&) {
        // An --output in the making is removed as its writer goes.
        process::writeStandardError(std::string(cli::kProgramName) + ": out of memory\n");
        return 1;
    }
    // Filled by the help, version and dump actions; a run leaves it empty because writeOutput is
    // set above.
    if (!outcome.out.empty()) {
        const process::IoResult written = process::writeStandardOutput(outcome.out);
        if (!written.ok()) {
            // Notes gathered so far come before the write failure, whose status 1 replaces
            // outcome.status.
            process::writeStandardError(outcome.err);
            process::writeStandardError(
                std::string(cli::kProgramName) + ": cannot write standard output: " + written.error + "\n");
            return 1;
        }
    }
    // Notes come after the output, even when a run has already written it piece by piece.
    process::writeStandardError(outcome.err);
    return outcome.status;
}
