// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/write/outputsink.h"

namespace quorvel {
namespace {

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
    write(std::string_view(m_buffer).substr(0, n));
    m_buffer.erase(0, n);
    return !failed();
}

bool OutputSink::handOn(std::string_view bytes)
{
    if (!m_write || !m_buffer.empty()) {
        m_buffer += bytes;
        return flush();
    }
    if (!failed() && !bytes.empty())
        write(bytes);
    return !failed();
}

void OutputSink::write(std::string_view bytes)
{
    m_handedOn = true;
    if (!m_write(bytes, m_error) && m_error.empty())
        m_error = "the output was not taken";
}

} // namespace quorvel
