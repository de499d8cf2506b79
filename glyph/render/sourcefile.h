// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

// Checks made before a font file is read, so that a missing, unreadable or
// special file is refused with the system's reason instead of blocking (a
// FIFO) or reaching FreeType as a puzzling error number.
namespace quorvel::render {

/// Throws RenderError unless path names a regular file that can be opened for reading.
void checkSourceFile(const std::filesystem::path& path);

/// Up to limit bytes from the start of a regular file; empty for anything
/// else (missing, unreadable, not a regular file). Never blocks.
std::string readFileStart(const std::filesystem::path& path, std::size_t limit);

} // namespace quorvel::render
