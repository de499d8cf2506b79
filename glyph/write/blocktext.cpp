// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/write/blocktext.h"

#include <algorithm>
#include <cstring>

namespace quorvel::writers {
namespace {

// A block and the longest line that usually crosses its end.
constexpr std::size_t kStartRoom = OutputSink::kBlock + 32 * 1024;

} // namespace

BlockText::BlockText(OutputSink& sink)
    : m_sink(sink)
{
    grow(kStartRoom);
}

void BlockText::append(std::string_view text)
{
    while (!text.empty()) {
        const std::size_t n = std::min(text.size(), OutputSink::kBlock);
        char* p = room(n);
        std::memcpy(p, text.data(), n);
        wrote(p + n);
        text.remove_prefix(n);
    }
}

bool BlockText::finish()
{
    m_sink.handOn(std::string_view(m_data.get(), m_size));
    m_size = 0;
    return m_sink.flush(true);
}

void BlockText::grow(std::size_t chars)
{
    // Past the first room, only a line longer than a block comes here (a huge glyph's).
    const std::size_t capacity = std::max(2 * m_capacity, m_size + chars);
    // Not value-initialised: what is read of the room has been written.
    std::unique_ptr<char[]> data(new char[capacity]);
    if (m_size)
        std::memcpy(data.get(), m_data.get(), m_size);
    m_data = std::move(data);
    m_capacity = capacity;
}

void BlockText::handOnBlocks()
{
    const std::size_t whole = m_size - m_size % OutputSink::kBlock;
    m_sink.handOn(std::string_view(m_data.get(), whole));
    // The text past the blocks starts the next one.
    m_size -= whole;
    std::memmove(m_data.get(), m_data.get() + whole, m_size);
}

} // namespace quorvel::writers
