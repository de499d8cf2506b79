// SPDX-License-Identifier: GPL-3.0-or-later
#include "mkfontcli.h"
#include "platform/process.h"

#include <sstream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    using namespace quorvel;
    // The arguments as UTF-8 and the messages written through the process
    // layer, so that Chinese paths survive Windows' narrow command line and
    // show on its console.
    const std::vector<std::string> args = process::arguments(argc, argv);
    std::ostringstream out;
    std::ostringstream err;
    const int status = mkfont::runMkfont(args, out, err);
    const process::IoResult written = process::writeStandardOutput(out.str());
    process::writeStandardError(err.str());
    // The status stays the font file's: the report is all that was lost.
    if (!written.ok())
        process::writeStandardError("quorvel-mkfont: cannot write standard output: " + written.error + "\n");
    return status;
}
