// SPDX-License-Identifier: GPL-3.0-or-later
// Option parsing of both programs over the option table: the input's
// NUL-separated words are the arguments. A run's options must come with a
// table that the format allows, and bad usage with its reason.
#include "fuzzinput.h"

#include "app/cli/cli.h"
#include "mkfont/mkfontoptions.h"

#include <algorithm>
#include <cstdlib>

using namespace quorvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string> args = fuzz::words(fuzz::asText(data, size));
    const cli::Options o = cli::parseOptions(args);
    if (o.action == cli::Action::BadUsage && o.error.empty())
        std::abort();
    if (o.action == cli::Action::Run) {
        const FormatInfo& info = formatInfo(o.format.format);
        if (info.usesTarget()
            && std::find(info.targets.begin(), info.targets.end(), o.format.target) == info.targets.end())
            std::abort();
        if (info.usesName
            && (!isCIdentifier(o.format.name)
                || isReservedFor(o.format.name, o.format.target, o.format.format)))
            std::abort();
    }
    const mkfont::Options m = mkfont::parseOptions(args);
    if (m.action == mkfont::Action::BadUsage && m.error.empty())
        std::abort();
    return 0;
}
