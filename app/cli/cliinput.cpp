// SPDX-License-Identifier: GPL-3.0-or-later
// quorvel-cli's input: the TEXT words and the --input files (or standard
// input), each file read piece by piece and decoded as it comes, so that
// only the selection is held, however large the input.
#include "app/cli/cliinput.h"

#include "glyph/text/cliterals.h"
#include "glyph/text/piecedecoder.h"
#include "glyph/text/textunits.h"

#include <optional>
#include <utility>

namespace quorvel::cli {
namespace {

std::string badByte(long long offset)
{
    return "bad byte at offset " + std::to_string(offset);
}

// Bytes of an input that auto keeps, as they are, before it reads them as GBK too.
constexpr std::size_t kKeptAtMost = std::size_t(1) << 20;

// One input's bytes as text under --input-encoding: UTF-8 (a leading
// byte-order mark dropped) or code page 936, or with auto UTF-8 when all of
// it is that, else GBK. Auto takes the UTF-8 reading as the bytes come, with
// a copy of the text from before the input. An input that can be read again
// is read again as GBK should the UTF-8 reading fail (readsAsGbkAgain); of
// any other, auto keeps the GBK reading only while it may be needed: the
// first bytes as they are; past kKeptAtMost, the GBK reading of them and of
// the rest in that copy, until it fails. When the UTF-8 reading fails, the
// GBK one takes its place.
template <class Text> class EncodedReading {
public:
    EncodedReading(InputEncoding encoding, Text& text, bool readsAgain)
        : m_encoding(encoding)
        , m_text(text)
        , m_utf8Holds(encoding != InputEncoding::Gbk)
        , m_gbkHolds(encoding != InputEncoding::Utf8)
        , m_readsAgain(encoding == InputEncoding::Auto && readsAgain)
    {
        if (encoding == InputEncoding::Auto)
            m_before.emplace(text);
    }

    // Takes the next piece of the bytes; false once neither reading holds
    // (or, for an input read again, the UTF-8 one), when the rest need not be read.
    bool piece(std::string_view bytes)
    {
        if (m_readsAgain) {
            m_utf8Holds = m_utf8Holds && m_utf8.decode(bytes);
            if (m_utf8Holds)
                m_text.take(m_utf8.text());
            return m_utf8Holds;
        }
        if (m_before) {
            // Room for all it may keep at once: the pages are only taken as they are written.
            if (m_kept.empty())
                m_kept.reserve(kKeptAtMost + bytes.size());
            m_kept.append(bytes);
            m_utf8Holds = m_utf8.decode(bytes);
            if (m_utf8Holds)
                m_text.take(m_utf8.text());
            if (!m_utf8Holds || m_kept.size() >= kKeptAtMost)
                readKeptAsGbk();
            return m_utf8Holds || m_gbkHolds;
        }
        if (m_utf8Holds)
            m_utf8Holds = m_utf8.decode(bytes);
        if (m_gbkHolds)
            m_gbkHolds = m_gbk.decode(bytes);
        takeBoth(m_utf8.text(), m_gbk.text());
        return m_utf8Holds || m_gbkHolds;
    }

    // At the end of the bytes: false when neither reading held to it, or
    // when the UTF-8 one did not and they are to be read again.
    bool finish()
    {
        m_utf8Holds = m_utf8Holds && m_utf8.finish();
        if (m_before && m_utf8Holds)
            return true;
        if (m_readsAgain)
            return false;
        if (m_before)
            readKeptAsGbk();
        m_gbkHolds = m_gbkHolds && m_gbk.finish();
        takeBoth({}, {});
        return m_utf8Holds || m_gbkHolds;
    }

    // True when the bytes, not UTF-8, are to be read again as GBK, through
    // gbkPiece() and finishGbk().
    bool readsAsGbkAgain() const { return m_readsAgain && !m_utf8Holds; }

    // The next piece of the bytes read again as GBK onto the text from before
    // the input; false once that reading fails.
    bool gbkPiece(std::string_view bytes)
    {
        m_gbkHolds = m_gbkHolds && m_gbk.decode(bytes);
        if (m_gbkHolds)
            m_before->take(m_gbk.text());
        return m_gbkHolds;
    }

    // At the end of the bytes read again: false when the GBK reading did not
    // hold to it; else it is the text.
    bool finishGbk()
    {
        m_gbkHolds = m_gbkHolds && m_gbk.finish();
        if (m_gbkHolds)
            m_text = std::move(*m_before);
        m_before.reset();
        return m_gbkHolds;
    }

    // True when auto found the bytes not UTF-8 but GBK.
    bool readAsGbk() const { return m_encoding == InputEncoding::Auto && !m_utf8Holds && m_gbkHolds; }

    // Why the bytes are not in the encoding, naming the input.
    std::string error(const std::string& name) const
    {
        const std::string utf8 = badByte(m_utf8.errorOffset());
        const std::string gbk = badByte(m_gbk.errorOffset());
        switch (m_encoding) {
        case InputEncoding::Utf8:
            return name + " is not valid UTF-8: " + utf8;
        case InputEncoding::Gbk:
            return name + " is not valid GBK: " + gbk;
        case InputEncoding::Auto:
            break;
        }
        return name + " is neither UTF-8 (" + utf8 + ") nor GBK (" + gbk + ")";
    }

private:
    // Auto's kept bytes read as GBK onto the text from before the input: in
    // place of the UTF-8 reading once that has failed, else beside it.
    void readKeptAsGbk()
    {
        Text asGbk = std::move(*m_before);
        m_before.reset();
        m_gbkHolds = m_gbk.decode(m_kept);
        std::string().swap(m_kept);
        asGbk.take(m_gbk.text());
        if (!m_utf8Holds)
            m_text = std::move(asGbk);
        else if (m_gbkHolds)
            m_asGbk.emplace(std::move(asGbk));
    }

    // The last piece's text in each reading into the readings that hold:
    // the text is the UTF-8 reading while that holds, else the GBK one, which
    // auto has beside it until then.
    void takeBoth(std::u16string_view utf8, std::u16string_view gbk)
    {
        if (m_utf8Holds)
            m_text.take(utf8);
        if (m_gbkHolds)
            (m_asGbk ? *m_asGbk : m_text).take(gbk);
        if (!m_gbkHolds)
            m_asGbk.reset();
        if (!m_utf8Holds && m_asGbk) {
            m_text = std::move(*m_asGbk);
            m_asGbk.reset();
        }
    }

    InputEncoding m_encoding;
    Text& m_text;
    bool m_utf8Holds;
    bool m_gbkHolds;
    bool m_readsAgain;
    text::PieceDecoder m_utf8 { text::ByteEncoding::Utf8 };
    text::PieceDecoder m_gbk { text::ByteEncoding::Gbk };
    std::optional<Text> m_before; // auto: the text before the input, while its bytes are kept
    std::string m_kept;
    std::optional<Text> m_asGbk; // auto: the GBK reading beside the UTF-8 one
};

// A C source for --strings-only, whose literals can only be had from all of it.
struct Source {
    std::u16string text;
    void take(std::u16string_view piece) { text.append(piece); }
};

std::string shownName(const std::string& name)
{
    return name == "-" ? "standard input" : name;
}

// The input named ("-" for standard input) as the environment's streams take it.
std::optional<std::filesystem::path> streamed(const Environment& env, const std::string& name)
{
    return name == "-" ? std::nullopt : std::optional(env.pathFromArgument(name));
}

// True when the input named is read under auto and can be read again, the
// same bytes, by the environment's streamInputAgain; only auto reads again,
// so only auto asks.
bool readsAgain(const Options& options, const Environment& env, const std::string& name)
{
    return options.inputEncoding == InputEncoding::Auto && env.streamInput && env.readsAgain
        && env.streamInputAgain && env.readsAgain(streamed(env, name));
}

// Reads the input named ("-" for standard input) piece by piece into take;
// the system's reason on failure.
std::string readBytes(
    const Environment& env, const std::string& name, const std::function<bool(std::string_view)>& take)
{
    const bool standardInput = name == "-";
    if (env.streamInput)
        return env.streamInput(streamed(env, name), take);
    std::string error;
    const std::string bytes
        = standardInput ? env.readInput(error) : env.readFile(env.pathFromArgument(name), error);
    if (error.empty())
        take(bytes);
    return error;
}

// One input read into text; false with the message and status in r.
template <class Text>
bool readInput(
    const Options& options, const Environment& env, const std::string& name, Text& text, Outcome& r)
{
    const std::string shown = shownName(name);
    EncodedReading<Text> reading(options.inputEncoding, text, readsAgain(options, env, name));
    std::string error
        = readBytes(env, name, [&reading](std::string_view piece) { return reading.piece(piece); });
    bool read = error.empty() && reading.finish();
    if (error.empty() && reading.readsAsGbkAgain()) {
        error = env.streamInputAgain(
            streamed(env, name), [&reading](std::string_view piece) { return reading.gbkPiece(piece); });
        read = error.empty() && reading.finishGbk();
    }
    if (!error.empty()) {
        r.err += note("cannot read " + shown + ": " + error);
        r.status = 1;
        return false;
    }
    if (!read) {
        r.err += note(reading.error(shown));
        r.status = 1;
        return false;
    }
    if (reading.readAsGbk())
        r.err += note(shown + " is not UTF-8: read as GBK (code page 936)");
    return true;
}

} // namespace

std::string note(std::string_view message)
{
    return std::string(kProgramName) + ": " + std::string(message) + "\n";
}

bool gatherInput(const Options& options, const Environment& env, Selector& selector, Outcome& r)
{
    if (options.text) {
        const text::Utf16Result words = text::fromUtf8(*options.text);
        if (words.errorOffset >= 0) {
            r.err += note("the TEXT arguments are not valid UTF-8: " + badByte(words.errorOffset));
            r.status = 1;
            return false;
        }
        selector.take(words.text);
    }
    std::vector<std::string> inputs = options.inputs;
    if (inputs.empty() && !options.text)
        inputs.emplace_back("-");
    for (const std::string& name : inputs) {
        if (!options.stringsOnly) {
            if (!readInput(options, env, name, selector, r))
                return false;
            continue;
        }
        Source source;
        if (!readInput(options, env, name, source, r))
            return false;
        const text::Literals literals = text::stringLiterals(source.text);
        if (!literals.error.empty()) {
            r.err += note(shownName(name) + ": " + literals.error);
            r.status = 1;
            return false;
        }
        selector.take(literals.text);
    }
    return true;
}

} // namespace quorvel::cli
