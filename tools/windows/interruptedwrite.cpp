// SPDX-License-Identifier: GPL-3.0-or-later
// For tools/windows/check.sh: a file written through the atomic writer, its
// temporary file open and half written, when the console's Ctrl+C comes.
//   interruptedwrite.exe TARGET self   sends its own console the Ctrl+C
//   interruptedwrite.exe TARGET wait   waits for one from outside
// Either way the process is to end by the Ctrl+C, with no temporary file
// left beside TARGET; it says "ready" once the temporary file is there.
#include "platform/atomicfile.h"
#include "platform/process.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> args = quorvel::process::arguments(argc, argv);
    if (args.size() != 2)
        return 2;
    quorvel::AtomicFileWriter writer(
        quorvel::process::pathFromArgument(args[0]), quorvel::ExistingFile::Replace);
    if (!writer.write(std::string(1 << 20, 'x'))) {
        std::printf("cannot write: %s\n", writer.error().c_str());
        return 2;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    if (args[1] == "self" && !::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) {
        std::printf("no console to send Ctrl+C to (error %lu)\n", ::GetLastError());
        return 3;
    }
    ::Sleep(30000);
    std::printf("still running after the Ctrl+C\n");
    return 4;
}
