// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/write/format.h"

#include <string>

// The C89 code that finds a character's glyph and draws strings with the
// tables of the C output (--lookup): NAME_find, NAME_next and NAME_draw. It
// uses no library and no heap, and reads the tables through the target's
// storage (pgm_read_* for avr, code-memory pointers for keil and sdcc).
namespace quorvel::writers {

/// The functions' definitions, for the C source after its tables.
std::string lookupDefinitions(const BitmapRun& run, const FormatOptions& options, bool longOffsets);
/// Their declarations, for the header.
std::string lookupDeclarations(const FormatOptions& options);

} // namespace quorvel::writers
