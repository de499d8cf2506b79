// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolchain.h"

#include "childprocess.h"
#include "tempfiles.h"

#include <cstdlib>
#include <map>
#include <sstream>
#include <unistd.h>

namespace quorvel::test {

namespace fs = std::filesystem;

const std::vector<std::string> kStrictC = { "-std=c99", "-Wall", "-Wextra", "-Werror", "-pedantic" };

std::string findTool(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const fs::path candidate = fs::path(dir.empty() ? "." : dir) / name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
    }
    return {};
}

ToolRun runTool(const std::string& program, const std::vector<std::string>& args)
{
    const ChildResult r = runChild(program, args);
    return { r.status == 0, r.out + r.err };
}

namespace {

int hexValue(const std::string& s, std::size_t at, std::size_t digits)
{
    return static_cast<int>(std::stoul(s.substr(at, digits), nullptr, 16));
}

// The data records of an Intel hex file, by address.
std::map<std::uint32_t, std::uint8_t> readIntelHex(const fs::path& ihx)
{
    std::map<std::uint32_t, std::uint8_t> bytes;
    std::istringstream lines(readFile(ihx));
    std::uint32_t base = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.size() < 11 || line[0] != ':')
            continue;
        const int count = hexValue(line, 1, 2);
        const auto address = static_cast<std::uint32_t>(hexValue(line, 3, 4));
        const int type = hexValue(line, 7, 2);
        if (type == 0x04)
            base = static_cast<std::uint32_t>(hexValue(line, 9, 4)) << 16;
        if (type != 0x00)
            continue;
        for (int k = 0; k < count; ++k)
            bytes[base + address + static_cast<std::uint32_t>(k)]
                = static_cast<std::uint8_t>(hexValue(line, 9 + 2 * static_cast<std::size_t>(k), 2));
    }
    return bytes;
}

} // namespace

std::optional<std::string> codeMemoryBytes(
    const fs::path& ihx, const fs::path& map, const std::string& symbol, std::size_t count)
{
    std::istringstream lines(readFile(map));
    std::optional<std::uint32_t> address;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string space, value, name;
        if (words >> space >> value >> name && space == "C:" && name == symbol)
            address = static_cast<std::uint32_t>(std::stoul(value, nullptr, 16));
    }
    if (!address)
        return std::nullopt;
    const auto image = readIntelHex(ihx);
    std::string bytes;
    for (std::uint32_t a = *address; a < *address + count; ++a) {
        const auto it = image.find(a);
        if (it == image.end())
            return std::nullopt;
        bytes.push_back(static_cast<char>(it->second));
    }
    return bytes;
}

std::optional<ObjectSymbol> avrSymbol(const fs::path& object, const std::string& symbol)
{
    // "0000000a g     O .progmem.data	000000a0 hz": value, flags, section, size, name.
    const ChildResult table = runChild(findTool("avr-objdump"), { "-t", object.string() });
    std::istringstream lines(table.out);
    std::optional<ObjectSymbol> found;
    std::size_t offset = 0, size = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        if (w.size() >= 5 && w.back() == symbol && w[w.size() - 3] != "*UND*") {
            found = ObjectSymbol { w[w.size() - 3], {} };
            offset = std::stoul(w[0], nullptr, 16);
            size = std::stoul(w[w.size() - 2], nullptr, 16);
        }
    }
    if (!found)
        return std::nullopt;
    const fs::path section = object.string() + ".section";
    const ChildResult copied = runChild(
        findTool("avr-objcopy"), { "-O", "binary", "-j", found->section, object.string(), section.string() });
    const std::string bytes = readFile(section);
    if (copied.status != 0 || bytes.size() < offset + size)
        return std::nullopt;
    found->bytes = bytes.substr(offset, size);
    return found;
}

} // namespace quorvel::test
