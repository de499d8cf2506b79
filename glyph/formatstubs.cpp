// SPDX-License-Identifier: GPL-3.0-or-later
#include "writers.h"

// Placeholder until the C writers land.
namespace quorvel::writers {

bool cSource(const GlyphRun&, const FormatOptions&, OutputSink&)
{
    return true;
}

bool cHeader(const GlyphRun&, const FormatOptions&, OutputSink&)
{
    return true;
}

bool binary(const GlyphRun&, const FormatOptions&, OutputSink&)
{
    return true;
}

bool assembler(const GlyphRun&, const FormatOptions&, OutputSink&)
{
    return true;
}

bool dotText(const GlyphRun&, const FormatOptions&, OutputSink&)
{
    return true;
}

} // namespace quorvel::writers
