// SPDX-License-Identifier: GPL-3.0-or-later
#include "mkfontcli.h"
#include "platform/process.h"

#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The report and the messages go out through the process layer, which
// writes a Windows console as characters (UTF-8 bytes would show as
// mojibake there); a failed write of the report fails the stream's flush, as
// it would on std::cout.
class ProcessStreamBuf : public std::streambuf {
public:
    explicit ProcessStreamBuf(bool standardError)
        : m_standardError(standardError)
    {
        setp(m_buffer, m_buffer + sizeof m_buffer);
    }
    ~ProcessStreamBuf() override { sync(); }

protected:
    int_type overflow(int_type c) override
    {
        if (sync() != 0)
            return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    int sync() override
    {
        const std::string_view bytes(pbase(), static_cast<std::size_t>(pptr() - pbase()));
        setp(m_buffer, m_buffer + sizeof m_buffer);
        if (bytes.empty())
            return 0;
        if (m_standardError) {
            quorvel::process::writeStandardError(bytes);
            return 0;
        }
        return quorvel::process::writeStandardOutput(bytes).ok() ? 0 : -1;
    }

private:
    bool m_standardError;
    char m_buffer[4096];
};

} // namespace

int main(int argc, char** argv)
{
    // The arguments as UTF-8: on Windows from the wide command line, since
    // the narrow one is in the ANSI code page and loses Chinese paths.
    const std::vector<std::string> args = quorvel::process::arguments(argc, argv);
    ProcessStreamBuf outBuf(false);
    ProcessStreamBuf errBuf(true);
    std::ostream out(&outBuf);
    std::ostream err(&errBuf);
    const int status = quorvel::mkfont::runMkfont(args, out, err);
    out.flush();
    err.flush();
    return status;
}
