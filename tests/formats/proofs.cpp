// SPDX-License-Identifier: GPL-3.0-or-later
#include "proofs.h"

#include "childprocess.h"
#include "toolchain.h"

#include "glyph/layout/layout.h"
#include "glyph/text/textunits.h"
#include "platform/cp936.h"

#include <gtest/gtest.h>

#include <sstream>

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;

std::string upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string trim(const std::string& s)
{
    const auto first = s.find_first_not_of(' ');
    const auto last = s.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

// Splits "汉 0xBABA" (or "汉 0BABAH") into the character and the code.
bool splitLabel(const std::string& text, std::string& label, std::uint16_t& code)
{
    const auto blank = text.rfind(' ');
    std::string number = blank == std::string::npos ? text : text.substr(blank + 1);
    label = blank == std::string::npos ? std::string() : text.substr(0, blank);
    if (number.size() > 2 && number.compare(0, 2, "0x") == 0)
        number = number.substr(2);
    else if (number.size() > 1 && number.back() == 'H')
        number.pop_back();
    else
        return false;
    code = static_cast<std::uint16_t>(std::stoul(number, nullptr, 16));
    return true;
}

std::vector<std::uint16_t> littleEndianWords(const std::string& bytes)
{
    std::vector<std::uint16_t> words;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        words.push_back(static_cast<std::uint16_t>(
            static_cast<std::uint8_t>(bytes[i]) | static_cast<std::uint8_t>(bytes[i + 1]) << 8));
    return words;
}

// The labels of the glyph lines of a C source: "    {...}, /* 汉 0xBABA */".
void readCLabels(const std::string& source, Readback& r)
{
    r.labels.emplace();
    for (const std::string& line : linesOf(source)) {
        const auto open = line.find("}, /* ");
        if (line.rfind("    {", 0) != 0 || open == std::string::npos || !line.ends_with(" */"))
            continue;
        std::string label;
        std::uint16_t code = 0;
        if (!splitLabel(line.substr(open + 6, line.size() - open - 9), label, code))
            r.error += "bad comment: " + line + "\n";
        r.labels->push_back(label);
    }
}

struct Sources {
    TempDir dir;
    std::string name;
    fs::path source, header, main;
};

void writeSources(Sources& s, const Expected& e, const std::function<std::string(Format, Target)>& make,
    Target target, const std::string& mainText, Readback& r)
{
    s.name = e.options.name;
    const std::string text = make(Format::C, target);
    readCLabels(text, r);
    s.source = s.dir.write(s.name + ".c", text);
    s.header = s.dir.write(s.name + ".h", make(Format::Header, target));
    s.main = s.dir.write("main.c", "#include \"" + s.name + ".h\"\n" + mainText);
}

// A program that prints the macros, the codes and then the glyph bytes.
std::string printingMain(const std::string& name)
{
    const std::string n = upper(name);
    return "#include <stdio.h>\nint main(void)\n{\n    printf(\"%d %d %d %d\\n\", " + n + "_COUNT, " + n
        + "_WIDTH, " + n + "_HEIGHT, " + n + "_BYTES);\n#if " + n
        + "_COUNT\n    {\n        unsigned long i;\n" + "        for (i = 0; i < " + n
        + "_COUNT; ++i)\n            printf(\"%04X\\n\", (unsigned)" + name
        + "_codes[i]);\n    }\n    fwrite(" + name + ", 1, sizeof " + name
        + ", stdout);\n#endif\n    return 0;\n}\n";
}

void proveGcc(
    const Expected& e, const std::function<std::string(Format, Target)>& make, bool keil, Readback& r)
{
    const std::string cc = findTool("cc");
    if (cc.empty()) {
        r.skipped = "cc";
        return;
    }
    Sources s;
    writeSources(s, e, make, keil ? Target::Keil : Target::Generic, printingMain(e.options.name), r);
    std::vector<std::string> flags = kStrictC;
    if (keil)
        flags.push_back("-Dcode="); // C51's memory keyword, which no other compiler knows
    const fs::path program = s.dir / "program";
    for (const fs::path& unit : { s.source, s.main }) {
        std::vector<std::string> args = flags;
        args.insert(args.end(), { "-c", unit.string(), "-o", unit.string() + ".o" });
        const ToolRun compiled = runTool(cc, args);
        if (!compiled.ok) {
            r.error = compiled.messages;
            return;
        }
    }
    const ToolRun linked
        = runTool(cc, { s.source.string() + ".o", s.main.string() + ".o", "-o", program.string() });
    if (!linked.ok) {
        r.error = linked.messages;
        return;
    }
    // A line of macros, a line per code, then the glyph bytes.
    const std::string out = runChild(program.string(), {}).out;
    std::size_t at = 0;
    const auto line = [&] {
        const std::size_t end = std::min(out.find('\n', at), out.size());
        const std::string text = out.substr(at, end - at);
        at = std::min(end + 1, out.size());
        return text;
    };
    r.macros = line();
    r.codes.emplace();
    for (std::size_t i = 0; i < e.chars.size(); ++i)
        r.codes->push_back(static_cast<std::uint16_t>(std::stoul(line(), nullptr, 16)));
    r.glyphs = out.substr(at);
}

// Links an 8051 program of main.c and the other unit with sdcc and reads symbols from code memory.
bool linkSdcc(const Sources& s, const fs::path& otherRel, Readback& r, fs::path& ihx)
{
    const std::string sdcc = findTool("sdcc");
    const fs::path mainRel = s.dir / "main.rel";
    ihx = s.dir / "program.ihx";
    for (const ToolRun& step : {
             runTool(sdcc, { "-mmcs51", "-c", s.main.string(), "-o", mainRel.string() }),
             runTool(sdcc, { "-mmcs51", mainRel.string(), otherRel.string(), "-o", ihx.string() }),
         }) {
        if (!step.ok) {
            r.error = step.messages;
            return false;
        }
    }
    return true;
}

void readCodeMemory(const fs::path& ihx, const std::string& name, const Expected& e, std::size_t glyphBytes,
    bool withCodes, Readback& r)
{
    if (e.chars.empty())
        return; // nothing is defined, so nothing is placed
    const fs::path map = fs::path(ihx).replace_extension(".map");
    const auto glyphs = codeMemoryBytes(ihx, map, "_" + name, e.chars.size() * glyphBytes);
    if (!glyphs) {
        r.error = "_" + name + " is not in code memory";
        return;
    }
    r.glyphs = *glyphs;
    if (!withCodes)
        return;
    const auto codes = codeMemoryBytes(ihx, map, "_" + name + "_codes", e.chars.size() * 2);
    if (!codes) {
        r.error = "_" + name + "_codes is not in code memory";
        return;
    }
    r.codes = littleEndianWords(*codes); // the 8051 under SDCC is little-endian
}

// An 8051 program that reads the tables, so that the linker keeps them
// (when the condition holds: without characters there are none to read).
std::string touchingMain(const std::string& element, const std::string& condition = "1")
{
    return "volatile unsigned char sink;\nvoid main(void)\n{\n#if " + condition + "\n    sink = " + element
        + ";\n#endif\n}\n";
}

void proveSdcc(const Expected& e, const std::function<std::string(Format, Target)>& make,
    std::size_t glyphBytes, Readback& r)
{
    if (findTool("sdcc").empty()) {
        r.skipped = "sdcc";
        return;
    }
    const std::string& name = e.options.name;
    Sources s;
    writeSources(s, e, make, Target::Sdcc,
        touchingMain(name + "[0][0] + (unsigned char)" + name + "_codes[0]", upper(name) + "_COUNT"), r);
    const fs::path rel = s.dir / (name + ".rel");
    const ToolRun compiled
        = runTool(findTool("sdcc"), { "-mmcs51", "--std-c99", "-c", s.source.string(), "-o", rel.string() });
    if (!compiled.ok) {
        r.error = compiled.messages;
        return;
    }
    fs::path ihx;
    if (linkSdcc(s, rel, r, ihx))
        readCodeMemory(ihx, name, e, glyphBytes, true, r);
}

const std::vector<std::string> kAvrFlags = { "-mmcu=atmega328p", "-Os" };

// The symbol's bytes from an AVR object, when they are in program memory.
std::optional<std::string> progmemBytes(const fs::path& object, const std::string& symbol, Readback& r)
{
    const auto s = avrSymbol(object, symbol);
    if (!s)
        r.error = symbol + " is not in " + object.filename().string();
    else if (s->section != ".progmem.data")
        r.error = symbol + " is in " + s->section + ", not in program memory";
    else
        return s->bytes;
    return std::nullopt;
}

void proveAvrGcc(const Expected& e, const std::function<std::string(Format, Target)>& make, Readback& r)
{
    const std::string gcc = findTool("avr-gcc");
    if (gcc.empty()) {
        r.skipped = "avr-gcc";
        return;
    }
    const std::string& name = e.options.name;
    Sources s;
    writeSources(s, e, make, Target::Avr,
        "int main(void)\n{\n#if " + upper(name) + "_COUNT\n    return pgm_read_byte(&" + name
            + "[0][0]) + pgm_read_word(&" + name + "_codes[0]);\n#else\n    return 0;\n#endif\n}\n",
        r);
    std::vector<std::string> flags = kStrictC;
    flags.insert(flags.end(), kAvrFlags.begin(), kAvrFlags.end());
    const fs::path object = s.dir / (name + ".o");
    const fs::path mainObject = s.dir / "main.o";
    const auto compile = [&](const fs::path& unit, const fs::path& out) {
        std::vector<std::string> args = flags;
        args.insert(args.end(), { "-c", unit.string(), "-o", out.string() });
        return runTool(gcc, args);
    };
    for (const ToolRun& step : { compile(s.source, object), compile(s.main, mainObject),
             runTool(gcc,
                 { kAvrFlags[0], mainObject.string(), object.string(), "-o",
                     (s.dir / "program.elf").string() }) }) {
        if (!step.ok) {
            r.error = step.messages;
            return;
        }
    }
    if (e.chars.empty())
        return; // nothing is defined, so nothing is placed
    const auto glyphs = progmemBytes(object, name, r);
    const auto codes = progmemBytes(object, name + "_codes", r);
    if (!glyphs || !codes)
        return;
    r.glyphs = *glyphs;
    r.codes = littleEndianWords(*codes);
}

// The data lines of assembler output: their bytes, and the comment that each
// glyph's lines share.
void readAssembler(const std::string& text, Target target, std::size_t glyphBytes, Readback& r)
{
    const bool sdas = target == Target::Sdcc;
    const std::string directive = sdas ? ".db" : "DB";
    const std::size_t linesPerGlyph = (glyphBytes + 15) / 16;
    r.codes.emplace();
    r.labels.emplace();
    std::size_t dataLines = 0;
    std::string lastComment;
    for (const std::string& line : linesOf(text)) {
        std::istringstream words(line);
        std::string first;
        if (!(words >> first) || first != directive)
            continue;
        const auto semicolon = line.find(';');
        const std::string comment
            = semicolon == std::string::npos ? std::string() : line.substr(semicolon + 2);
        std::istringstream items(trim(line.substr(line.find(directive) + directive.size(),
            semicolon == std::string::npos ? std::string::npos
                                           : semicolon - line.find(directive) - directive.size())));
        for (std::string item; std::getline(items, item, ',');) {
            item = trim(item);
            if (sdas) {
                if (item.size() != 4 || item.compare(0, 2, "0x") != 0)
                    r.error += "bad number " + item + "\n";
                r.glyphs.push_back(static_cast<char>(std::stoul(item.substr(2), nullptr, 16)));
            } else {
                if (item.size() != 4 || item[0] != '0' || item[3] != 'H')
                    r.error += "bad number " + item + "\n";
                r.glyphs.push_back(static_cast<char>(std::stoul(item.substr(1, 2), nullptr, 16)));
            }
        }
        if (dataLines++ % linesPerGlyph == 0) {
            std::string label;
            std::uint16_t code = 0;
            if (!splitLabel(comment, label, code))
                r.error += "bad comment: " + line + "\n";
            r.labels->push_back(label);
            r.codes->push_back(code);
            lastComment = comment;
        } else if (comment != lastComment) {
            r.error += "a glyph's lines differ in their comments: " + line + "\n";
        }
    }
}

void proveAssembler(const Expected& e, const std::function<std::string(Format, Target)>& make, Target target,
    std::size_t glyphBytes, Readback& r)
{
    const std::string sdas = findTool("sdas8051");
    if (target == Target::Sdcc && sdas.empty()) {
        r.skipped = "sdas8051";
        return;
    }
    const std::string& name = e.options.name;
    const std::string text = make(Format::Assembler, target);
    readAssembler(text, target, glyphBytes, r);
    if (target == Target::Keil) {
        // No A51 here: its shape is checked instead.
        const auto lines = linesOf(text);
        if (std::find(lines.begin(), lines.end(), name + ":") == lines.end())
            r.error += "no label " + name + ":\n";
        if (lines.empty() || trim(lines.back()) != "END")
            r.error += "not ended by END\n";
        return;
    }
    const std::string parsed = r.glyphs;
    Sources s;
    s.name = name;
    const fs::path source = s.dir.write(name + ".asm", text);
    const ToolRun assembled = runTool(sdas, { "-plosgff", source.string() });
    s.main
        = s.dir.write("main.c", "extern __code unsigned char " + name + "[];\n" + touchingMain(name + "[0]"));
    fs::path ihx;
    if (!assembled.ok)
        r.error += assembled.messages;
    else if (linkSdcc(s, s.dir / (name + ".rel"), r, ihx))
        readCodeMemory(ihx, name, e, glyphBytes, false, r);
    if (r.error.empty() && r.glyphs != parsed)
        r.error = "the assembled bytes differ from the text's";
}

// Dot pictures back to font-image rows: '#' a 1 bit.
void readPictures(const std::string& text, const Expected& e, Readback& r)
{
    r.imageRows = true;
    r.codes.emplace();
    r.labels.emplace();
    const auto lines = linesOf(text);
    const auto height = static_cast<std::size_t>(e.size.height);
    const std::size_t rowBytes = static_cast<std::size_t>(e.size.rowBytes());
    std::size_t i = 0;
    while (i < lines.size()) {
        std::string label;
        std::uint16_t code = 0;
        if (!splitLabel(lines[i], label, code) || i + height >= lines.size()) {
            r.error += "bad picture at line " + std::to_string(i + 1) + "\n";
            return;
        }
        r.labels->push_back(label);
        r.codes->push_back(code);
        for (std::size_t y = 0; y < height; ++y) {
            const std::string& row = lines[i + 1 + y];
            if (row.size() != static_cast<std::size_t>(e.size.width)
                || row.find_first_not_of("#.") != std::string::npos)
                r.error += "bad row: " + row + "\n";
            std::string bytes(rowBytes, '\0');
            for (std::size_t x = 0; x < row.size() && x / 8 < rowBytes; ++x)
                if (row[x] == '#')
                    bytes[x / 8] = static_cast<char>(bytes[x / 8] | 0x80 >> (x % 8));
            r.glyphs += bytes;
        }
        if (i + 1 + height >= lines.size() || !lines[i + 1 + height].empty())
            r.error += "no empty line after the picture at line " + std::to_string(i + 1) + "\n";
        i += height + 2;
    }
}

} // namespace

Format formatOf(Proof proof)
{
    switch (proof) {
    case Proof::Gcc:
    case Proof::GccKeil:
    case Proof::Sdcc:
    case Proof::AvrGcc:
        return Format::C;
    case Proof::Binary:
        return Format::Binary;
    case Proof::Text:
        return Format::Text;
    case Proof::A51:
    case Proof::Sdas:
        break;
    }
    return Format::Assembler;
}

Target targetOf(Proof proof)
{
    switch (proof) {
    case Proof::GccKeil:
    case Proof::A51:
        return Target::Keil;
    case Proof::Sdcc:
    case Proof::Sdas:
        return Target::Sdcc;
    case Proof::AvrGcc:
        return Target::Avr;
    case Proof::Gcc:
    case Proof::Binary:
    case Proof::Text:
        break;
    }
    return Target::Generic;
}

Readback prove(Proof proof, const Expected& e, const std::function<std::string(Format, Target)>& make)
{
    Readback r;
    const std::size_t glyphBytes = encodedBytes(e.size, e.options.layout.scan);
    switch (proof) {
    case Proof::Gcc:
    case Proof::GccKeil:
        proveGcc(e, make, proof == Proof::GccKeil, r);
        break;
    case Proof::Sdcc:
        proveSdcc(e, make, glyphBytes, r);
        break;
    case Proof::AvrGcc:
        proveAvrGcc(e, make, r);
        break;
    case Proof::Binary:
        r.glyphs = make(Format::Binary, Target::Generic);
        break;
    case Proof::Text:
        readPictures(make(Format::Text, Target::Generic), e, r);
        break;
    case Proof::A51:
    case Proof::Sdas:
        proveAssembler(e, make, targetOf(proof), glyphBytes, r);
        break;
    }
    return r;
}

void expectFontDots(const Readback& r, const Expected& e)
{
    ASSERT_EQ(r.error, "");
    const Layout layout
        = r.imageRows ? Layout { Scan::Rows, BitOrder::Msb, e.options.layout.invert } : e.options.layout;
    const std::size_t glyphBytes = encodedBytes(e.size, layout.scan);
    const std::size_t imageBytes = e.size.imageBytes();
    ASSERT_EQ(r.glyphs.size(), e.chars.size() * glyphBytes);
    std::size_t wrong = 0;
    std::string first;
    for (std::size_t i = 0; i < e.chars.size(); ++i) {
        const auto* glyph = reinterpret_cast<const std::uint8_t*>(r.glyphs.data()) + i * glyphBytes;
        const std::uint8_t* image = e.images.data() + i * imageBytes;
        for (int y = 0; y < e.size.height; ++y)
            for (int x = 0; x < e.size.width; ++x) {
                const bool lit = image[y * e.size.rowBytes() + x / 8] >> (7 - x % 8) & 1;
                if (encodedDot({ glyph, glyphBytes }, e.size, layout, x, y) != lit && wrong++ == 0)
                    first
                        = "glyph " + std::to_string(i) + " at " + std::to_string(x) + "," + std::to_string(y);
            }
    }
    EXPECT_EQ(wrong, 0u) << "wrong dots, the first " << first;

    std::vector<std::uint16_t> codes;
    std::vector<std::string> labels;
    for (char16_t c : e.chars) {
        codes.push_back(static_cast<std::uint16_t>(cp936::code(c)));
        const bool printable = c >= 0x20 && c != 0x7F;
        labels.push_back(!printable                       ? std::string()
                : e.options.encoding == TextEncoding::Gbk ? cp936::encode(std::u16string(1, c))
                                                          : text::toUtf8(std::u16string(1, c)));
    }
    if (r.codes) {
        EXPECT_EQ(*r.codes, codes);
    }
    if (r.labels) {
        EXPECT_EQ(*r.labels, labels);
    }
    if (r.macros) {
        EXPECT_EQ(*r.macros,
            std::to_string(e.chars.size()) + " " + std::to_string(e.size.width) + " "
                + std::to_string(e.size.height) + " " + std::to_string(glyphBytes));
    }
}

} // namespace quorvel::test
