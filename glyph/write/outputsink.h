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
    /// Hands bytes on after those in buffer(), straight from where they are
    /// when the buffer is empty; false once a write has failed.
    bool handOn(std::string_view bytes);
    /// True once a write has failed; nothing more is written then.
    bool failed() const { return !m_error.empty(); }
    /// True once a block has been handed on.
    bool handedOn() const { return m_handedOn; }
    /// The reason of the failed write.
    const std::string& error() const { return m_error; }
    /// Everything written, for a sink without a Write.
    std::string& collected() { return m_buffer; }

    /// Notes that the writer defined a C array of that many bytes (a u8g2
    /// font's), for the notes on what a compiler takes.
    void definedArray(std::size_t bytes) { m_largestArray = bytes > m_largestArray ? bytes : m_largestArray; }
    /// The largest array definedArray was told of; 0 when none.
    std::size_t largestArray() const { return m_largestArray; }

    /// How many characters a writer makes at a time between flushes.
    static constexpr std::size_t kSlice = 256;
    /// The bytes of a block the sink hands on. Writes of whole blocks at block
    /// offsets let the system fill a file in large pieces; odd lengths cost it
    /// measurably more.
    static constexpr std::size_t kBlock = 128 * 1024;

private:
    // Hands bytes to m_write, keeping its reason when it fails.
    void write(std::string_view bytes);

    Write m_write;
    std::string m_buffer;
    std::string m_error;
    std::size_t m_largestArray = 0;
    bool m_handedOn = false;
};

/// Appends to out what write(p) puts from p on, at most room bytes; write
/// returns the end of what it wrote, every byte before it written. The room
/// is not cleared first where the library allows it: writers make their
/// output a slice at a time into room sized for the longest case, and
/// clearing that room each slice would cost as much as writing it.
template <typename Write> void appendWritten(std::string& out, std::size_t room, Write write)
{
    const std::size_t start = out.size();
#if defined(__cpp_lib_string_resize_and_overwrite)
    out.resize_and_overwrite(start + room,
        [&](char* data, std::size_t) { return static_cast<std::size_t>(write(data + start) - data); });
#else
    out.resize(start + room);
    out.resize(static_cast<std::size_t>(write(out.data() + start) - out.data()));
#endif
}

} // namespace quorvel
