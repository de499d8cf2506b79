// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Running the compilers and assemblers that the output is for, and reading
// the bytes they placed back out of what they made.
namespace quorvel::test {

// The path of a program on PATH, or empty when it is not installed.
std::string findTool(const std::string& name);

// The C flags the output must pass with the system's compiler.
extern const std::vector<std::string> kStrictC;

// What a tool run left behind: the status and its messages.
struct ToolRun {
    bool ok = false;
    std::string messages;
};
ToolRun runTool(const std::string& program, const std::vector<std::string>& args);

// A symbol's bytes in an 8051 program linked by SDCC: its address from the
// map's code-memory lines ("C:   0000007F  _hz"), its bytes from the Intel
// hex image. Nothing when the symbol is not in code memory.
std::optional<std::string> codeMemoryBytes(const std::filesystem::path& ihx, const std::filesystem::path& map,
    const std::string& symbol, std::size_t count);

// A symbol of an AVR object file: the section it is in and its bytes.
struct ObjectSymbol {
    std::string section;
    std::string bytes;
};
std::optional<ObjectSymbol> avrSymbol(const std::filesystem::path& object, const std::string& symbol);

} // namespace quorvel::test
