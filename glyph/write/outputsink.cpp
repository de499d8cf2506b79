// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/write/outputsink.h"

namespace quorvel {
namespace {

// Writes of whole blocks at block offsets let the system fill a file in large
// pieces; odd lengths cost it measurably more.
constexpr std::size_t kBlock = 128 * 1024;
// Room for the longest slice a writer appends past a block before it flushes.
constexpr std::size_t kSliceRoom = 64 * 1024;

} // namespace

OutputSink::OutputSink(Write write)
    : m_write(std::move(write))
{
    // The same few pages take every block, so they stay warm in the cache.
    if (m_write)
        m_buffer.reserve(kBlock + kSliceRoom);
}

bool OutputSink::flush(bool all)
{
    if (!m_write || failed() || m_buffer.empty() || (!all && m_buffer.size() < kBlock))
        return !failed();
    const std::size_t n = all ? m_buffer.size() : m_buffer.size() - m_buffer.size() % kBlock;
    m_handedOn = true;
    if (!m_write(std::string_view(m_buffer).substr(0, n), m_error) && m_error.empty())
        m_error = "the output was not taken";
    m_buffer.erase(0, n);
    return !failed();
}

} // namespace quorvel
