// SPDX-License-Identifier: GPL-3.0-or-later
// The export settings reader: the input's lines as key=value pairs. Whatever
// it reads must write back as settings that read to the same choices.
#include "fuzzinput.h"

#include "app/export/exportchoices.h"

#include <cstdlib>
#include <map>

using namespace quorvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::map<std::string, std::string> values;
    std::string_view text = fuzz::asText(data, size);
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        if (const std::size_t eq = line.find('='); eq != std::string_view::npos)
            values[std::string(line.substr(0, eq))] = std::string(line.substr(eq + 1));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    const ExportChoices read = fromSettings(values);
    (void)choiceProblems(read);
    (void)nameProblem(read.format.name, read.format.target, read.format.format);
    if (!sameChoices(fromSettings(toSettings(read)), read))
        std::abort();
    return 0;
}
