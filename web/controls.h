// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/write/format.h"

#include <string>

#include <emscripten/val.h>

namespace quorvel::web {

// The output's format, layout, target and name from the page's controls
// (the export's or the picture's), by the core's names; a name the core
// does not know leaves what f holds, a bit order left empty follows the scan.
inline void readFormatControls(const emscripten::val& c, FormatOptions& f)
{
    if (const auto format = formatNamed(c["format"].as<std::string>()))
        f.format = *format;
    if (const auto scan = scanNamed(c["scan"].as<std::string>()))
        f.layout.scan = *scan;
    const auto order = bitOrderNamed(c["bitOrder"].as<std::string>());
    f.layout.bitOrder = order ? *order : defaultBitOrder(f.layout.scan);
    f.layout.invert = c["invert"].as<bool>();
    if (const auto target = targetNamed(c["target"].as<std::string>()))
        f.target = *target;
    f.name = c["name"].as<std::string>();
}

} // namespace quorvel::web
