// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/write/format.h"

#include "glyph/run/glyphrun.h"

#include "glyph/text/frontcoded.h"
#include "glyph/text/nametable.h"

#include "glyph/run/glyphrun.h"
#include "glyph/text/textunits.h"
#include "glyph/write/outputsink.h"
#include "glyph/write/writers.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace quorvel {
namespace {

// The rows of kFormats keep spans into this array and kAsmTargets, so both need static storage.
// Order matters: FormatInfo takes a row's first target as its default, here Generic.
constexpr Target kCTargets[] = { Target::Generic, Target::Keil, Target::Sdcc, Target::Avr };
// Generic is absent, so the default for assembler output is Keil, although FormatOptions itself
// starts with Generic.
constexpr Target kAsmTargets[] = { Target::Keil, Target::Sdcc };

// clang-format off
constexpr FormatInfo kFormats[] = {
    // format             name        suffix  layout invert targets      name   panel  binary mixed  lookup proportional both widths
    { Format::Panels,     "panels",   ".txt", false, false, {},          false, true,  false, false, false, false, false },
    { Format::C,          "c",        ".c",   true,  true,  kCTargets,   true,  false, false, true,  true,  false, false },
    { Format::Header,     "h",        ".h",   true,  true,  kCTargets,   true,  false, false, true,  true,  false, false },
    { Format::Binary,     "bin",      ".bin", true,  true,  {},          false, false, true,  true,  false, false, false },
    { Format::Assembler,  "asm",      ".asm", true,  true,  kAsmTargets, true,  false, false, true,  false, false, false },
    { Format::Text,       "text",     ".txt", false, true,  {},          false, false, false, true,  false, true,  false },
    { Format::U8g2,       "u8g2",     ".c",   false, false, {},          true,  false, false, true,  false, true,  true  },
    { Format::Lvgl,       "lvgl",     ".c",   false, false, {},          true,  false, false, true,  false, true,  true  },
    { Format::LvglBinary, "lvgl-bin", ".bin", false, false, {},          false, false, true,  true,  false, true,  true  },
    { Format::Xbm,        "xbm",      ".xbm", false, true,  {},          true,  false, false, false, false, false, false },
};
// clang-format on

constexpr std::pair<Target, std::string_view> kTargetNames[] = {
    { Target::Generic, "generic" },
    { Target::Keil, "keil" },
    { Target::Sdcc, "sdcc" },
    { Target::Avr, "avr" },
};

// An encoding may have several spellings here. The one that encodingName is to report (utf-8, gbk)
// stands before its alias.
constexpr std::pair<TextEncoding, std::string_view> kEncodingNames[] = {
    { TextEncoding::Utf8, "utf-8" },
    { TextEncoding::Utf8, "utf8" },
    { TextEncoding::Gbk, "gbk" },
    { TextEncoding::Gbk, "cp936" },
};

// Preview has a row so that panelName can name it; panelNamed turns the same row away on input.
constexpr std::pair<Panel, std::string_view> kPanelNames[] = {
    { Panel::Preview, "preview" },
    { Panel::Codes, "codes" },
    { Panel::Horizontal, "horizontal" },
    { Panel::Vertical, "vertical" },
};

// The keywords of C (C99, C11 and C23), which cannot name a table.
constexpr std::string_view kKeywords[] = { "alignas", "alignof", "auto", "bool", "break", "case", "char",
    "const", "constexpr", "continue", "default", "do", "double", "else", "enum", "extern", "false", "float",
    "for", "goto", "if", "inline", "int", "long", "nullptr", "register", "restrict", "return", "short",
    "signed", "sizeof", "static", "static_assert", "struct", "switch", "thread_local", "true", "typedef",
    "typeof", "typeof_unqual", "union", "unsigned", "void", "volatile", "while", "_Alignas", "_Alignof",
    "_Atomic", "_BitInt", "_Bool", "_Complex", "_Decimal128", "_Decimal32", "_Decimal64", "_Generic",
    "_Imaginary", "_Noreturn", "_Static_assert", "_Thread_local" };

// The words Keil C51 adds to C: memory types and models, bit and register
// types, and what a function may be declared with.
constexpr std::string_view kC51Keywords[]
    = { "code", "data", "idata", "xdata", "pdata", "bdata", "bit", "sbit", "sfr", "sfr16", "small", "compact",
          "large", "interrupt", "using", "reentrant", "_at_", "_priority_", "_task_" };

// The glyphs a font format is made of, with their font's metrics; a format
// error for pictures, which no font holds.
const GlyphRun& fontRun(const BitmapRun& run, Format format)
{
    // The pointer form of dynamic_cast gives null for another kind of run instead of throwing
    // std::bad_cast, so the caller gets a FormatError that names the format.
    const auto* glyphs = dynamic_cast<const GlyphRun*>(&run);
    if (!glyphs)
        throw FormatError(
            "--format " + std::string(formatInfo(format).name) + " makes fonts of characters, not pictures");
    // This is the caller's own run under its derived type, not a copy, so the reference is good
    // only as long as that run lives.
    return *glyphs;
}

// True when C output for avr-gcc holds an array of more bytes than it takes.
bool avrRefuses(const FormatOptions& options, std::size_t arrayBytes)
{
    const bool c = options.format == Format::C || options.format == Format::Header;
    // The limit itself is still accepted: 32767 bytes pass, 32768 are refused.
    return c && options.target == Target::Avr && arrayBytes > kAvrLargestArray;
}

// The words of Keil's A51 beside a label: instructions, registers,
// operators, directives and segment words. A51 reads them in any case.
constexpr std::string_view kA51Words[] = { "A", "AB", "ACALL", "ADD", "ADDC", "AJMP", "AND", "ANL", "AR0",
    "AR1", "AR2", "AR3", "AR4", "AR5", "AR6", "AR7", "AT", "BIT", "BITADDRESSABLE", "BSEG", "C", "CALL",
    "CJNE", "CLR", "CODE", "CPL", "CSEG", "DA", "DATA", "DB", "DBIT", "DD", "DEC", "DIV", "DJNZ", "DPTR",
    "DS", "DSB", "DSD", "DSEG", "DSW", "DW", "ELSE", "ELSEIF", "END", "ENDIF", "ENDM", "EQ", "EQU", "EXITM",
    "EXTRN", "GE", "GT", "HIGH", "IDATA", "IF", "INBLOCK", "INC", "INPAGE", "INSEG", "IRP", "IRPC", "ISEG",
    "JB", "JBC", "JC", "JMP", "JNB", "JNC", "JNZ", "JZ", "LCALL", "LE", "LIT", "LJMP", "LOCAL", "LOW", "LT",
    "MACRO", "MOD", "MOV", "MOVC", "MOVX", "MUL", "NAME", "NE", "NOP", "NOT", "NUMBER", "OR", "ORG", "ORL",
    "OVERLAYABLE", "PAGE", "PC", "POP", "PUBLIC", "PUSH", "R0", "R1", "R2", "R3", "R4", "R5", "R6", "R7",
    "REPT", "RET", "RETI", "RL", "RLC", "RR", "RRC", "RSEG", "SBIT", "SEGMENT", "SET", "SETB", "SFR", "SFR16",
    "SHL", "SHR", "SJMP", "SUBB", "SWAP", "UNIT", "USING", "XCH", "XCHD", "XDATA", "XOR", "XRL", "XSEG" };

// What avr-libc defines or declares for a source that includes
// <avr/pgmspace.h>, for any MCU (PROGMEM, PORTB, SREG, RAMEND, memcpy_P, ...).
constexpr char kAvrLibcNameList[] =
#include "avrnames.inc"
    ;
// The length is given explicitly, less one for the literal's closing NUL, so the view ends with
// the last byte of the list and the terminator is not read as part of a name.
constexpr std::string_view kAvrLibcNames(kAvrLibcNameList, sizeof kAvrLibcNameList - 1);

// Names C keeps for the implementation (two underscores first, or an
// underscore and a capital: __LINE__, __func__, _Pragma, ...) and main.
bool reservedByC(std::string_view name)
{
    if (name.starts_with("__"))
        return true;
    // The size test guards name[1], and a lone "_" passes. An underscore before a small letter
    // passes too: "_font" is not caught here, only when isReservedFor asks again with the name in
    // capitals.
    if (name.size() > 1 && name[0] == '_' && name[1] >= 'A' && name[1] <= 'Z')
        return true;
    return name == "main";
}

// Folds only a to z and leaves every other byte as it is, whatever the locale. Both the A51 word
// test and the macro-name test in isReservedFor rely on it.
std::string upperCase(std::string_view name)
{
    std::string upper(name);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

bool isA51Word(std::string_view name)
{
    // kA51Words is written in capitals, so folding the name once makes the comparison ignore case:
    // "r0" becomes "R0" and is found. A word added to the table in small letters would never
    // match.
    const std::string upper = upperCase(name);
    return std::find(std::begin(kA51Words), std::end(kA51Words), upper) != std::end(kA51Words);
}

// The underscore counts as a letter here, because isCIdentifier uses this test for the first
// character of a name. Plain range checks keep the locale out of it and are well defined for
// negative char values.
bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

} // namespace

// This list is kept apart from kFormats, so a new format that can hold pictures has to be added
// here as well, or it is reported as taking characters only. The formats that writeFormat passes
// through fontRun must stay out of it.
bool takesPictures(Format format)
{
    constexpr Format kPictureFormats[]
        = { Format::C, Format::Header, Format::Binary, Format::Assembler, Format::Text, Format::Xbm };
    return std::find(std::begin(kPictureFormats), std::end(kPictureFormats), format)
        != std::end(kPictureFormats);
}

// Finds the row by its format field, not by position, so the lookup does not depend on the order
// of kFormats. The reference points into that static table and stays valid for the whole run of
// the program. Only a value without a row, such as a bad cast to Format, reaches the throw.
const FormatInfo& formatInfo(Format format)
{
    for (const FormatInfo& f : kFormats)
        if (f.format == format)
            return f;
    throw std::invalid_argument("formatInfo: not a format");
}

std::span<const FormatInfo> formatTable()
{
    return kFormats;
}

// The match is exact and minds case: "c" gives Format::C, while "C" gives nothing.
std::optional<Format> formatNamed(std::string_view name)
{
    for (const FormatInfo& f : kFormats)
        if (f.name == name)
            return f.format;
    return std::nullopt;
}

std::string_view codeKeysName(CodeKeys keys)
{
    return keys == CodeKeys::Unicode ? "unicode" : "gbk";
}

std::string_view targetName(Target target)
{
    // Reads the same table as targetNamed, so a new target needs one row there to work in both
    // directions.
    return names::nameOf(kTargetNames, target);
}

std::optional<Target> targetNamed(std::string_view name)
{
    return names::valueOf(kTargetNames, name);
}

std::string_view encodingName(TextEncoding encoding)
{
    return names::nameOf(kEncodingNames, encoding);
}

std::optional<TextEncoding> encodingNamed(std::string_view name)
{
    return names::valueOf(kEncodingNames, name);
}

std::string_view panelName(Panel panel)
{
    return names::nameOf(kPanelNames, panel);
}

std::optional<Panel> panelNamed(std::string_view name)
{
    const auto panel = names::valueOf(kPanelNames, name);
    // An empty optional never equals Panel::Preview, so an unknown name passes through as nothing,
    // and "preview" is turned into nothing as well. That keeps Preview out of
    // FormatOptions::panel, which must never hold it.
    return panel == Panel::Preview ? std::nullopt : panel;
}

bool isCIdentifier(std::string_view name)
{
    // The empty test has to come first, since front() on an empty view is undefined.
    if (name.empty() || !isAsciiLetter(name.front()))
        return false;
    // Digits are allowed from here on because the first character has already been checked: "hz2"
    // passes, "2hz" was turned away above. Bytes outside ASCII fail, so a name in Chinese
    // characters is no identifier here.
    if (!std::all_of(
            name.begin(), name.end(), [](char c) { return isAsciiLetter(c) || (c >= '0' && c <= '9'); }))
        return false;
    // Keywords are compared with their case, so "int" is refused and "Int" accepted. Only C's own
    // keywords are covered; "main" and the words of a particular compiler are left to
    // isReservedFor, so a table name needs both checks.
    return std::find(std::begin(kKeywords), std::end(kKeywords), name) == std::end(kKeywords);
}

std::string_view compilerName(Target target, Format format)
{
    // Has to be settled before the switch, which looks at the target alone and would answer "Keil
    // C51" for assembler output too.
    if (format == Format::Assembler && target == Target::Keil)
        return "Keil A51";
    switch (target) {
    case Target::Generic:
        return "a C compiler";
    case Target::Keil:
        return "Keil C51";
    case Target::Sdcc:
        return "SDCC";
    case Target::Avr:
        return "avr-gcc";
    }
    // Reached only by a value outside the enum. The switch has no default, which lets a compiler
    // warn when a new Target is not handled.
    return {};
}

// Goes from the general to the particular: C's reserved names for every target, then the macro
// names of C output, then A51's words, then the target's own list. Each step can only refuse, so a
// name is free when none of them objects. Whether it is an identifier at all is not tested here.
bool isReservedFor(std::string_view name, Target target, Format format)
{
    // An assembler table is reached from C by its name, so C's rule holds there too.
    if (reservedByC(name))
        return true;
    // C and its header name their macros by the name in capitals (_font:
    // _FONT_COUNT), which C keeps for itself when the name begins with '_'.
    if ((format == Format::C || format == Format::Header) && reservedByC(upperCase(name)))
        return true;
    // A name that passes here still meets the C51 list below: for Keil assembler "large" is no A51
    // word but is refused as a C51 keyword. Case counts only there, so "Data" is refused for
    // assembler and allowed for C.
    if (format == Format::Assembler && target == Target::Keil && isA51Word(name))
        return true;
    switch (target) {
    case Target::Keil:
        return std::find(std::begin(kC51Keywords), std::end(kC51Keywords), name) != std::end(kC51Keywords);
    case Target::Avr:
        return text::inFrontCoded(kAvrLibcNames, name);
    // Nothing to add for these two: SDCC's own keywords, such as __code, begin with two
    // underscores and were refused at the top.
    case Target::Sdcc:
    case Target::Generic:
        break;
    }
    return false;
}

// Two different limits are checked. For the 8051 targets it is the sum of the tables against the
// whole code memory; for AVR it is the glyph table alone against the largest single array.
std::string targetNote(const FormatOptions& options, std::size_t count, GlyphSize size)
{
    const bool c = options.format == Format::C || options.format == Format::Header;
    const bool mcs51 = options.target == Target::Keil || options.target == Target::Sdcc;
    if (mcs51 && (c || options.format == Format::Assembler)) {
        // The glyphs and, for C, the 16-bit codes: all in code memory.
        const std::size_t bytes = count * (encodedBytes(size, options.layout.scan) + (c ? 2 : 0));
        // With 2000 glyphs of 32 encoded bytes, C output needs 2000 * (32 + 2) = 68000 bytes and
        // gets the note, while assembler output needs 64000 and does not. Exactly 65536 bytes
        // still pass, although the program's own code then has no room, which is why the message
        // mentions it.
        if (bytes <= k8051CodeMemory)
            return {};
        return "--target " + std::string(targetName(options.target)) + ": the tables are "
            + text::grouped(bytes) + " bytes, beyond the 8051's " + text::grouped(k8051CodeMemory)
            + " bytes of code memory (the program's own code included): take fewer characters, or write "
              "--format bin for a flash chip";
    }
    if (!c || options.target != Target::Avr)
        return {};
    // The glyph table is the larger of the two: a glyph has more bytes than a code.
    const std::size_t glyphBytes = encodedBytes(size, options.layout.scan);
    // At 32 bytes a glyph, 1023 glyphs make 32736 bytes and pass; 1024 make 32768, one byte over
    // the limit.
    if (count * glyphBytes <= kAvrLargestArray)
        return {};
    // Rounds down, so a table of the suggested size stays within the limit: 32767 / 32 gives 1023.
    // The divisor cannot be zero here, as a product of zero would have returned above.
    const std::size_t fits = kAvrLargestArray / glyphBytes;
    return "--target avr: the glyph table is " + text::grouped(count * glyphBytes)
        + " bytes, and avr-gcc takes no array over " + text::grouped(kAvrLargestArray) + " bytes ("
        + text::grouped(fits) + " glyphs of " + std::to_string(glyphBytes)
        + " bytes): split the input into tables of at most " + text::grouped(fits)
        + " characters, each with its own --name, or write --format bin for a flash chip";
}

std::string fontNote(const FormatOptions& options, std::size_t fontBytes)
{
    // The target is not consulted, because the u8g2 row of kFormats takes none. The note therefore
    // appears for any font over the limit, and its text limits the advice to AVR.
    if (options.format != Format::U8g2 || fontBytes <= kAvrLargestArray)
        return {};
    return "--format u8g2: the font is " + text::grouped(fontBytes)
        + " bytes, and avr-gcc takes no array over " + text::grouped(kAvrLargestArray)
        + " bytes: for an AVR, keep to the characters the product shows, or split them into fonts of at most "
          "that size, each with its own --name";
}

std::string pictureTargetNote(const FormatOptions& options, std::size_t tableBytes)
{
    // tableBytes is the sum over all pictures, since the limit applies to the array that holds
    // them together and not to one picture.
    if (!avrRefuses(options, tableBytes))
        return {};
    return "--target avr: the picture table is " + text::grouped(tableBytes)
        + " bytes, and avr-gcc takes no array over " + text::grouped(kAvrLargestArray)
        + " bytes: make the pictures smaller (--width, --height) or fewer, or write --format bin for a flash "
          "chip";
}

// Checks the run against the format, hands it to one writer, then flushes the sink. Exceptions
// pass straight through, and in that case the final flush does not happen.
bool writeFormat(const BitmapRun& run, const FormatOptions& options, OutputSink& sink)
{
    // Refuses mixed widths for the rows with mixedRuns false, panels and xbm. This is
    // std::invalid_argument, not FormatError, so a handler for FormatError does not catch it:
    // callers are expected to have consulted the table beforehand.
    if (run.mixed() && !formatInfo(options.format).mixedRuns)
        throw std::invalid_argument("writeFormat: the format holds glyphs of one width only");
    // Stays false if no case matches, so a value outside the enum is reported as a failure and not
    // as empty output that succeeded.
    bool ok = false;
    switch (options.format) {
    case Format::Panels:
        ok = writers::panels(run, options, sink);
        break;
    case Format::C:
        ok = writers::cSource(run, options, sink);
        break;
    case Format::Header:
        ok = writers::cHeader(run, options, sink);
        break;
    case Format::Binary:
        ok = writers::binary(run, options, sink);
        break;
    case Format::Assembler:
        ok = writers::assembler(run, options, sink);
        break;
    case Format::Text:
        ok = writers::dotText(run, options, sink);
        break;
    case Format::U8g2:
        // fontRun is evaluated before the writer is entered, so a run of pictures throws
        // FormatError before this writer has put anything in the sink. The two LVGL cases below
        // rely on the same order.
        ok = writers::u8g2(fontRun(run, options.format), options, sink);
        break;
    case Format::Lvgl:
        ok = writers::lvgl(fontRun(run, options.format), options, sink);
        break;
    case Format::LvglBinary:
        ok = writers::lvglBinary(fontRun(run, options.format), options, sink);
        break;
    case Format::Xbm:
        ok = writers::xbm(run, options, sink);
        break;
    }
    // The flush stands on the left so that it runs even when the writer failed; with the operands
    // swapped, && would skip it. Success needs both.
    return sink.flush(true) && ok;
}

} // namespace quorvel
