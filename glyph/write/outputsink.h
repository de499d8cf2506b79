// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace quorvel {

/// Where a format writer's bytes go: collected whole, or handed on in large
/// blocks as they are made so that the largest output is never held whole.
class OutputSink {
public:
    /// Takes a block of bytes; false, with the system's reason, when it cannot.
    using Write = std::function<bool(std::string_view bytes, std::string& error)>;

    /// A sink that collects everything in collected().
    OutputSink() = default;
    /// A sink that hands blocks to write.
    explicit OutputSink(Write write);

    /// The bytes not yet handed on; writers append here.
    std::string& buffer() { return m_buffer; }
    /// Hands on whole blocks (everything with all); false once a write has failed.
    bool flush(bool all = false);
    /// True once a write has failed; nothing more is written then.
    bool failed() const { return !m_error.empty(); }
    /// The reason of the failed write.
    const std::string& error() const { return m_error; }
    /// Everything written, for a sink without a Write.
    std::string& collected() { return m_buffer; }

    /// How many characters a writer makes at a time between flushes.
    static constexpr std::size_t kSlice = 256;

private:
    Write m_write;
    std::string m_buffer;
    std::string m_error;
};

} // namespace quorvel
