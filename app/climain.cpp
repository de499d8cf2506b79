/*
 * Turns the process arguments into options, fills an environment with the platform's callbacks,
 * and hands both to cli::execute, which does the work. No writeOutput callback is set, so the
 * output comes back whole in outcome.out and is written here before the error text.
 */
#include "app/cli.h"
#include "platform/process.h"

int main(int argc, char** argv)
{
    using namespace quorvel;
    const std::vector<std::string> args = process::arguments(argc, argv);
    const cli::Options options = cli::parseOptions(args);

    cli::Environment env;
    env.defaultFont = process::executableDirectory() / kFontFileName;
    env.loadFont = [](const std::filesystem::path& p) { return loadFont(p); };
    env.pathFromArgument = process::pathFromArgument;
    env.adviseLargeBuffer = process::adviseLargePages;
    env.readInput = [](std::string& error) {
        process::IoResult in = process::readStandardInput();
        error = in.error;
        return std::move(in.data);
    };

    const cli::Outcome outcome = cli::execute(options, env);
    if (!outcome.out.empty()) {
        const process::IoResult written = process::writeStandardOutput(outcome.out);
        // Notes already gathered come before the write failure, and 1 replaces outcome.status.
        if (!written.ok()) {
            process::writeStandardError(outcome.err);
            process::writeStandardError(
                std::string(cli::kProgramName) + ": cannot write standard output: " + written.error + "\n");
            return 1;
        }
    }
    process::writeStandardError(outcome.err);
    return outcome.status;
}
