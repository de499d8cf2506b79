// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/write/outputsink.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace quorvel::writers {

/// A writer's text made in room of its own, which is never cleared first,
/// and handed to the sink a whole block at a time straight from there: for
/// text made a line at a time into room sized for the longest line.
class BlockText {
public:
    /// Text for sink, handed on after what its buffer already holds.
    explicit BlockText(OutputSink& sink);
    BlockText(const BlockText&) = delete;
    BlockText& operator=(const BlockText&) = delete;

    /// Room for `chars` more chars at the text's end. Nothing counts as
    /// written until wrote() is told where it ends.
    char* room(std::size_t chars)
    {
        if (chars > m_capacity - m_size)
            grow(chars);
        return m_data.get() + m_size;
    }
    /// The text now ends at end, within the last room asked for.
    void wrote(const char* end)
    {
        m_size = static_cast<std::size_t>(end - m_data.get());
        if (m_size >= OutputSink::kBlock)
            handOnBlocks();
    }
    /// Appends text of any length.
    void append(std::string_view text);
    /// True once the sink has failed: the rest need not be made.
    bool failed() const { return m_sink.failed(); }
    /// Hands on the rest of the text; false when the sink failed.
    bool finish();

private:
    void grow(std::size_t chars);
    void handOnBlocks();

    OutputSink& m_sink;
    std::unique_ptr<char[]> m_data;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

} // namespace quorvel::writers
