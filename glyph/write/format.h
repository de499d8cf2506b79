// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/layout/layout.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvel {

class BitmapRun;
class OutputSink;

/// The window's four panels, top to bottom: the dot preview, then its three texts.
enum class Panel { Preview, Codes, Horizontal, Vertical };

/// The panels' captions, in Panel's order: the window's frames show them and
/// the panels output heads each text with its caption.
inline constexpr std::array<std::u16string_view, 4> kPanelCaptions { u"字体预览", u"汉字内码列表",
    u"240*128    JD240128-7 ", u"128* 64    JD12864C-1 " };
/// The caption of a panel.
constexpr std::u16string_view panelCaption(Panel panel)
{
    return kPanelCaptions[static_cast<std::size_t>(panel)];
}
/// The four panels, in the window's order.
inline constexpr std::array<Panel, 4> kPanels { Panel::Preview, Panel::Codes, Panel::Horizontal,
    Panel::Vertical };
/// The panel's place in the window's order, 0 for the preview.
constexpr std::size_t panelIndex(Panel panel)
{
    return static_cast<std::size_t>(panel);
}
/// The three text panels, in the window's order.
inline constexpr std::array<Panel, 3> kTextPanels { Panel::Codes, Panel::Horizontal, Panel::Vertical };

/// What the output is.
enum class Format {
    Panels, ///< the window's three texts (code list, horizontal and vertical bytes)
    C, ///< a complete C source: macros, the codes table and the glyph table
    Header, ///< the C header that declares what Format::C defines
    Binary, ///< the glyph bytes alone
    Assembler, ///< 8051 assembler data
    Text, ///< a dot picture for a terminal
    U8g2, ///< a C source of a u8g2 font
    Lvgl, ///< a C source of an LVGL font (LVGL 9 and 8)
    LvglBinary, ///< LVGL's binary font file
    Xbm, ///< X bitmaps (rows, lsb first), as u8g2's drawXBM and GTK read them
};

/// The compiler or assembler the C and assembler output is for.
enum class Target { Generic, Keil, Sdcc, Avr };

/// Every target, in the order they are offered.
inline constexpr Target kTargets[] = { Target::Generic, Target::Keil, Target::Sdcc, Target::Avr };

/// The character encoding of text output.
enum class TextEncoding { Utf8, Gbk };
/// Both encodings, the default first.
inline constexpr TextEncoding kTextEncodings[] = { TextEncoding::Utf8, TextEncoding::Gbk };

/// Everything a format writer needs besides the glyphs.
/// What the codes table of C output holds.
enum class CodeKeys {
    Gbk, ///< GBK codes, an ASCII character's its byte (the window's codes)
    Unicode, ///< code points, for firmware whose strings are UTF-8
};
/// Every kind of key, the default first.
inline constexpr CodeKeys kCodeKeys[] = { CodeKeys::Gbk, CodeKeys::Unicode };
/// The name of a kind of key ("gbk", "unicode").
std::string_view codeKeysName(CodeKeys keys);

struct FormatOptions {
    Format format = Format::Panels;
    std::optional<Panel> panel; ///< panels: only this text panel (never Panel::Preview)
    TextEncoding encoding = TextEncoding::Utf8;
    Layout layout;
    Target target = Target::Generic;
    std::string name = "hz"; ///< the C identifier of the tables
    CodeKeys codes = CodeKeys::Gbk; ///< c and h: what NAME_codes holds
    bool lookup = false; ///< c and h: NAME_find, NAME_next and NAME_draw beside the tables
    /// Each glyph advances by the font's own advance (a drawn font's), not
    /// its cell's width: the display-library formats and the dot pictures.
    bool proportional = false;
};

/// What a format is called and which choices it uses: one row per format,
/// read by the command line, the export dialog and the page alike.
struct FormatInfo {
    Format format;
    std::string_view
        name; ///< on the command line: "panels", "c", "h", "bin", "asm", "text", "u8g2", ..., "xbm"
    std::string_view
        suffix; ///< of a file that holds it: ".txt", ".c", ".h", ".bin", ".a51"/".asm", ".txt", ".xbm"
    bool usesLayout; ///< --scan, --bit-order
    bool usesInvert; ///< --invert
    std::span<const Target> targets; ///< what --target may name, the default first; empty when unused
    bool usesName; ///< --name
    bool usesPanel; ///< --panel
    bool binary; ///< bytes, not text (so no --encoding)
    bool mixedRuns; ///< --with-ascii: half-width ASCII glyphs beside the full-width ones
    bool usesLookup; ///< --codes, --lookup: keys and the code that finds and draws
    bool usesProportional; ///< --proportional
    /// Takes the printable ASCII characters too, half-width, without
    /// --with-ascii: a display library's font, whose strings mix both.
    bool bothWidths;

    /// True when the format takes --target.
    bool usesTarget() const { return !targets.empty(); }
};

/// True when the format writes pictures as well as glyphs (c, h, bin, asm,
/// text, xbm); the others are made of characters.
bool takesPictures(Format format);

/// The row of a format.
const FormatInfo& formatInfo(Format format);
/// Every format's row, in the order of Format.
std::span<const FormatInfo> formatTable();
/// The format of a command-line name, or nothing.
std::optional<Format> formatNamed(std::string_view name);
/// The target's name ("generic", "keil", "sdcc", "avr").
std::string_view targetName(Target target);
/// The target of a name, or nothing.
std::optional<Target> targetNamed(std::string_view name);
/// The name of a text encoding ("utf-8", "gbk").
std::string_view encodingName(TextEncoding encoding);
/// The text encoding of a name ("utf-8", "utf8", "gbk", "cp936"), or nothing.
std::optional<TextEncoding> encodingNamed(std::string_view name);
/// The panel's name ("codes", "horizontal", "vertical"; "preview").
std::string_view panelName(Panel panel);
/// The text panel of a name, or nothing.
std::optional<Panel> panelNamed(std::string_view name);

/// True when name is a C identifier (letter or '_' first, then letters, digits, '_'; not a keyword).
bool isCIdentifier(std::string_view name);
/// The compiler or assembler a target's output of the format is for, in
/// words ("Keil C51", "SDCC"; "Keil A51" for --format asm).
std::string_view compilerName(Target target, Format format = Format::C);
/// True when the name cannot name a table of the format for the target: for
/// every target what C keeps for itself (main, and every name beginning with
/// two underscores or an underscore and a capital: __LINE__, __func__,
/// _Pragma, and SDCC's __code, __at, ...), and for c and h, whose macros are
/// the name in capitals, every name beginning with '_' and a letter; for Keil C51 its memory and
/// function keywords (code, data, bit, interrupt, _at_, ...), and for A51
/// (--format asm) its instructions, registers, operators and directives in
/// any case (A, R0, DB, END, CODE, ...); for avr what avr-libc's headers
/// define or declare for any MCU (PROGMEM, PORTB, SREG, memcpy_P, ...).
bool isReservedFor(std::string_view name, Target target, Format format = Format::C);

/// The largest array avr-gcc takes, in bytes: its sizes are 16-bit signed numbers.
inline constexpr std::size_t kAvrLargestArray = 32767;
/// The 8051's code memory, in bytes, which Keil C51 and SDCC put constant tables in.
inline constexpr std::size_t k8051CodeMemory = 65536;

/// For C output that is right but that the target's compiler refuses (a
/// glyph table beyond avr-gcc's largest array), what to do instead, in one
/// line; empty when there is nothing to say. count glyphs of size.
std::string targetNote(const FormatOptions& options, std::size_t count, GlyphSize size);
/// The same for a u8g2 font of fontBytes bytes: u8g2 keeps a font in program
/// memory on an AVR, where avr-gcc takes no array over kAvrLargestArray.
std::string fontNote(const FormatOptions& options, std::size_t fontBytes);
/// The same for a table of pictures of tableBytes bytes in all.
std::string pictureTargetNote(const FormatOptions& options, std::size_t tableBytes);

/// A run that the format cannot hold (a glyph beyond what it can store);
/// what() says which character and why. Thrown before any byte is written.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Writes the run in the chosen format to the sink; false when the sink
/// failed. Throws FormatError when the format cannot hold the run.
bool writeFormat(const BitmapRun& run, const FormatOptions& options, OutputSink& sink);

} // namespace quorvel
