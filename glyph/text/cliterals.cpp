// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/text/cliterals.h"

#include "glyph/text/textunits.h"
#include "platform/cp936.h"

#include <algorithm>
#include <vector>

namespace quorvel::text {
namespace {

bool isIdentifierUnit(char16_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
        || c >= 0x80;
}

// A code point beyond Unicode's last has no UTF-16 form and is left out.
void appendCodePoint(std::u16string& out, char32_t c)
{
    if (c <= 0x10FFFF)
        appendCharacter(out, c);
}

// The source with its line continuations joined, and where in it each line
// after the first starts: a unit a line, not a line number a unit.
struct Spliced {
    std::u16string text;
    std::vector<std::size_t> lineStarts; // ascending; a joined line starts where the next one does

    // The line, from 1, of the unit at this place.
    int lineOf(std::size_t at) const
    {
        const auto after = std::upper_bound(lineStarts.begin(), lineStarts.end(), at);
        return static_cast<int>(after - lineStarts.begin()) + 1;
    }
};

Spliced splice(std::u16string_view s)
{
    Spliced r;
    r.text.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\') {
            std::size_t j = i + 1;
            if (j < s.size() && s[j] == '\r')
                ++j;
            if (j < s.size() && s[j] == '\n') {
                r.lineStarts.push_back(r.text.size());
                i = j;
                continue;
            }
        }
        r.text.push_back(s[i]);
        if (s[i] == '\n')
            r.lineStarts.push_back(r.text.size());
    }
    return r;
}

// One literal being read: its characters, and a narrow literal's escaped bytes
// waiting to be decoded together.
class LiteralText {
public:
    explicit LiteralText(bool narrow)
        : m_narrow(narrow)
    {
    }
    void unit(char16_t c)
    {
        flushBytes();
        m_text.push_back(c);
    }
    void codePoint(char32_t c)
    {
        flushBytes();
        appendCodePoint(m_text, c);
    }
    // The value of a \x or octal escape: a byte of a narrow literal, a unit of a wide one.
    void escaped(std::uint32_t value)
    {
        if (m_narrow)
            m_bytes.push_back(static_cast<char>(value & 0xFF));
        else
            codePoint(value);
    }
    std::u16string finish()
    {
        flushBytes();
        return std::move(m_text);
    }

private:
    void flushBytes()
    {
        if (m_bytes.empty())
            return;
        const Utf16Result utf8 = fromUtf8(m_bytes);
        if (utf8.errorOffset < 0) {
            m_text += utf8.text;
        } else if (const cp936::Decoded gbk = cp936::decode(m_bytes); gbk.errorOffset < 0) {
            m_text += gbk.text;
        }
        m_bytes.clear();
    }

    bool m_narrow;
    std::string m_bytes;
    std::u16string m_text;
};

class Reader {
public:
    explicit Reader(std::u16string_view source)
        : m_s(splice(source))
    {
    }

    Literals read()
    {
        const std::u16string& s = m_s.text;
        bool lineStart = true;
        while (m_i < s.size() && m_r.error.empty()) {
            const char16_t c = s[m_i];
            if (c == '/' && next(1) == '/') {
                skipTo(u"\n");
            } else if (c == '/' && next(1) == '*') {
                m_i += 2;
                skipTo(u"*/");
                m_i += 2;
            } else if (c == '#' && lineStart && isInclude()) {
                skipTo(u"\n");
            } else if (c == '"' || c == '\'') {
                quoted(c, true);
            } else if ((c >= '0' && c <= '9') || (c == '.' && next(1) >= '0' && next(1) <= '9')) {
                number();
            } else if (isIdentifierUnit(c)) {
                identifier();
            } else {
                ++m_i;
            }
            if (m_i < s.size() && m_i > 0) {
                const char16_t last = s[m_i - 1];
                lineStart = last == '\n' || (lineStart && (last == ' ' || last == '\t'));
            }
        }
        return std::move(m_r);
    }

private:
    char16_t next(std::size_t k) const { return m_i + k < m_s.text.size() ? m_s.text[m_i + k] : 0; }

    void skipTo(std::u16string_view end)
    {
        const std::size_t at = m_s.text.find(end, m_i);
        m_i = at == std::u16string::npos ? m_s.text.size() : at;
    }

    bool isInclude() const
    {
        std::size_t j = m_i + 1;
        while (j < m_s.text.size() && (m_s.text[j] == ' ' || m_s.text[j] == '\t'))
            ++j;
        return m_s.text.compare(j, 7, u"include") == 0;
    }

    // A pp-number: its digit separators (1'000) are no character constants.
    void number()
    {
        const std::u16string& s = m_s.text;
        ++m_i;
        while (m_i < s.size()) {
            const char16_t c = s[m_i];
            if ((c == '+' || c == '-')
                && (s[m_i - 1] == 'e' || s[m_i - 1] == 'E' || s[m_i - 1] == 'p' || s[m_i - 1] == 'P'))
                ++m_i;
            else if (c == '\'' && m_i + 1 < s.size() && isIdentifierUnit(s[m_i + 1]))
                ++m_i;
            else if (isIdentifierUnit(c) || c == '.')
                ++m_i;
            else
                break;
        }
    }

    // An identifier, or the prefix of a literal that follows it at once.
    void identifier()
    {
        const std::u16string& s = m_s.text;
        const std::size_t start = m_i;
        while (m_i < s.size() && isIdentifierUnit(s[m_i]))
            ++m_i;
        if (m_i >= s.size() || (s[m_i] != '"' && s[m_i] != '\''))
            return;
        std::u16string_view prefix(s.data() + start, m_i - start);
        const bool raw = !prefix.empty() && prefix.back() == 'R';
        if (raw)
            prefix.remove_suffix(1);
        if (!prefix.empty() && prefix != u"u8" && prefix != u"u" && prefix != u"U" && prefix != u"L")
            return;
        if (raw && s[m_i] == '"')
            rawString(prefix.empty() || prefix == u"u8");
        else if (!raw)
            quoted(s[m_i], prefix.empty() || prefix == u"u8");
    }

    void unterminated(char16_t quote, std::size_t at)
    {
        m_r.errorLine = m_s.lineOf(at);
        m_r.error = "line " + std::to_string(m_r.errorLine) + ": unterminated "
            + (quote == '"' ? "string literal" : "character constant");
    }

    void quoted(char16_t quote, bool narrow)
    {
        const std::u16string& s = m_s.text;
        const std::size_t open = m_i++;
        LiteralText text(narrow);
        while (true) {
            if (m_i >= s.size() || s[m_i] == '\n') {
                unterminated(quote, open);
                return;
            }
            const char16_t c = s[m_i];
            if (c == quote) {
                ++m_i;
                break;
            }
            if (c != '\\') {
                text.unit(c);
                ++m_i;
                continue;
            }
            escape(text);
        }
        m_r.text += text.finish();
        m_r.text.push_back(u'\n');
    }

    void escape(LiteralText& text)
    {
        const std::u16string& s = m_s.text;
        ++m_i; // the backslash
        if (m_i >= s.size())
            return;
        const char16_t c = s[m_i++];
        switch (c) {
        case 'n':
            return text.unit(u'\n');
        case 't':
            return text.unit(u'\t');
        case 'r':
            return text.unit(u'\r');
        case 'a':
            return text.unit(u'\a');
        case 'b':
            return text.unit(u'\b');
        case 'f':
            return text.unit(u'\f');
        case 'v':
            return text.unit(u'\v');
        case 'x': {
            std::uint32_t v = 0;
            while (m_i < s.size() && hexDigitValue(s[m_i]) >= 0)
                v = (v << 4 | static_cast<std::uint32_t>(hexDigitValue(s[m_i++]))) & 0x1FFFFF;
            return text.escaped(v);
        }
        case 'u':
        case 'U': {
            const int digits = c == 'u' ? 4 : 8;
            std::uint32_t v = 0;
            for (int k = 0; k < digits && m_i < s.size() && hexDigitValue(s[m_i]) >= 0; ++k)
                v = v << 4 | static_cast<std::uint32_t>(hexDigitValue(s[m_i++]));
            return text.codePoint(v);
        }
        default:
            if (c >= '0' && c <= '7') {
                std::uint32_t v = c - '0';
                for (int k = 1; k < 3 && m_i < s.size() && s[m_i] >= '0' && s[m_i] <= '7'; ++k)
                    v = v << 3 | (s[m_i++] - '0');
                return text.escaped(v);
            }
            return text.unit(c); // \\, \', \", \?
        }
    }

    // R"delim( ... )delim": nothing inside is an escape.
    void rawString(bool narrow)
    {
        (void)narrow;
        const std::u16string& s = m_s.text;
        const std::size_t open = m_i;
        const std::size_t paren = s.find(u'(', m_i + 1);
        if (paren == std::u16string::npos || paren - m_i - 1 > 16) {
            unterminated(u'"', open);
            return;
        }
        const std::u16string close = u")" + s.substr(m_i + 1, paren - m_i - 1) + u"\"";
        const std::size_t end = s.find(close, paren + 1);
        if (end == std::u16string::npos) {
            unterminated(u'"', open);
            return;
        }
        m_r.text += s.substr(paren + 1, end - paren - 1);
        m_r.text.push_back(u'\n');
        m_i = end + close.size();
    }

    Spliced m_s;
    std::size_t m_i = 0;
    Literals m_r;
};

} // namespace

Literals stringLiterals(std::u16string_view source)
{
    return Reader(source).read();
}

} // namespace quorvel::text
