// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/write/writerparts.h"
#include "glyph/write/writers.h"

namespace quorvel::writers {

bool binary(const BitmapRun& run, const FormatOptions& options, OutputSink& sink)
{
    parts::Slices slices(run, options.layout);
    return parts::eachSlice(
               run.size(), sink,
               [&](std::size_t first, std::size_t count) {
                   slices.appendEncoded(first, count, sink.buffer());
               },
               parts::sliceOf(run))
        && parts::finish(sink);
}

} // namespace quorvel::writers
