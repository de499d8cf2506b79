// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/write/format.h"

// One writer per format; writeFormat picks the one the options name.
namespace quorvel {
class GlyphRun;
}

namespace quorvel::writers {

/// The window's three texts, or one of them (options.panel).
bool panels(const BitmapRun& run, const FormatOptions& options, OutputSink& sink);
/// A complete C source.
bool cSource(const BitmapRun& run, const FormatOptions& options, OutputSink& sink);
/// The C header matching cSource.
bool cHeader(const BitmapRun& run, const FormatOptions& options, OutputSink& sink);
/// The glyph bytes alone.
bool binary(const BitmapRun& run, const FormatOptions& options, OutputSink& sink);
/// 8051 assembler data (Keil A51 or sdas8051).
bool assembler(const BitmapRun& run, const FormatOptions& options, OutputSink& sink);
/// A dot picture per glyph.
bool dotText(const BitmapRun& run, const FormatOptions& options, OutputSink& sink);
/// A u8g2 font in a C source.
bool u8g2(const GlyphRun& run, const FormatOptions& options, OutputSink& sink);
/// An LVGL font in a C source.
bool lvgl(const GlyphRun& run, const FormatOptions& options, OutputSink& sink);
/// An LVGL binary font file.
bool lvglBinary(const GlyphRun& run, const FormatOptions& options, OutputSink& sink);
/// X bitmaps: NAME_width, NAME_height and NAME_bits for one bitmap, NAME_0_... for each of several.
bool xbm(const BitmapRun& run, const FormatOptions& options, OutputSink& sink);

} // namespace quorvel::writers
