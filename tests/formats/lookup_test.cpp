// SPDX-License-Identifier: GPL-3.0-or-later
#include "childprocess.h"
#include "tempfiles.h"
#include "toolchain.h"

#include "glyph/layout/layout.h"
#include "glyph/text/textunits.h"
#include "platform/cp936.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>

// --lookup: the generated NAME_draw of a mixed string, compiled and run on the
// host, under the 8051 simulator s51 and under simavr, fills a frame buffer
// dot for dot as the tool's own glyphs placed side by side would.
namespace quorvel::test {
namespace {

const std::string kTable = "温度：25℃";
// Drawn: 汉 is not in the table and advances by a half-width cell; the end
// runs past the buffer's right edge and is clipped.
const std::string kDrawn = "温汉度：25℃";
constexpr int kWidth = 64, kHeight = 32, kX = 3, kY = 5;

struct DrawCase {
    const char* name;
    std::vector<std::string> options; // besides --format, --with-ascii, --lookup
    Layout layout;
    bool gbk = false; // --codes gbk: the string in GBK
};

void PrintTo(const DrawCase& c, std::ostream* os)
{
    *os << c.name;
}

using Picture = std::vector<std::string>; // rows of '#' and '.'

// The tool's own glyphs of the table's characters, as its dot pictures show them.
std::map<char16_t, Picture> toolGlyphs()
{
    const ChildResult r = runChild(QUORVEL_CLI, { "--format", "text", "--with-ascii", kTable });
    EXPECT_EQ(r.status, 0) << r.err;
    std::map<char16_t, Picture> glyphs;
    std::istringstream lines(r.out);
    std::string line;
    char16_t current = 0;
    while (std::getline(lines, line)) {
        if (line.empty())
            continue;
        if (line.find_first_not_of("#.") != std::string::npos) {
            current = text::fromUtf8(line.substr(0, line.find(' '))).text.front();
            continue;
        }
        glyphs[current].push_back(line);
    }
    return glyphs;
}

// The frame buffer that drawing kDrawn at (kX, kY) gives, and the width drawn.
std::pair<std::vector<std::uint8_t>, int> expectedBuffer(const Layout& layout)
{
    const std::map<char16_t, Picture> glyphs = toolGlyphs();
    std::vector<std::vector<bool>> dots(kHeight, std::vector<bool>(kWidth));
    int x = kX;
    for (char16_t c : text::fromUtf8(kDrawn).text) {
        const auto g = glyphs.find(c);
        if (g == glyphs.end()) {
            x += (16 + 1) / 2;
            continue;
        }
        const Picture& p = g->second;
        for (int gy = 0; gy < static_cast<int>(p.size()); ++gy)
            for (int gx = 0; gx < static_cast<int>(p[gy].size()); ++gx) {
                const int col = x + gx, row = kY + gy;
                // Inverted, a glyph's set bits are its clear dots.
                if (col < kWidth && row < kHeight && ((p[gy][gx] == '#') != layout.invert))
                    dots[row][col] = true;
            }
        x += static_cast<int>(p.front().size());
    }
    // The buffer in the layout: a kWidth x kHeight "glyph" encoded as the tool encodes one.
    const GlyphSize size { kWidth, kHeight };
    std::vector<std::uint8_t> image(size.imageBytes());
    for (int row = 0; row < kHeight; ++row)
        for (int col = 0; col < kWidth; ++col)
            if (dots[row][col])
                image[row * size.rowBytes() + col / 8] |= static_cast<std::uint8_t>(0x80 >> (col % 8));
    std::vector<std::uint8_t> buffer(encodedBytes(size, layout.scan));
    encodeGlyph(image, size, { layout.scan, layout.bitOrder, false }, buffer);
    return { buffer, x - kX };
}

std::string hexOf(const std::vector<std::uint8_t>& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string r;
    for (std::uint8_t b : bytes)
        r += { digits[b >> 4], digits[b & 15] };
    return r;
}

// The string as a C literal of escapes, in UTF-8 or GBK.
std::string literal(const std::string& utf8, bool gbk)
{
    const std::string bytes = gbk ? cp936::encode(text::fromUtf8(utf8).text) : utf8;
    std::string r = "\"";
    char escape[8];
    for (unsigned char b : bytes) {
        std::snprintf(escape, sizeof escape, "\\x%02x\" \"", b);
        r += escape;
    }
    return r + "\"";
}

// The program every target runs: draw, then print the width and the buffer in hex.
std::string drawProgram(const std::string& header, const std::string& prelude,
    const std::string& bufferStorage, const std::string& end, bool gbk)
{
    return prelude + "#include \"" + header + "\"\n" + bufferStorage + " unsigned char buf["
        + std::to_string(kWidth * kHeight / 8)
        + "];\n"
          "static void hex(unsigned char v) { out(\"0123456789abcdef\"[v >> 4]); out(\"0123456789abcdef\"[v "
          "& 15]); }\n"
          "void stop(void) { }\n"
          "int main(void) {\n  unsigned i;\n  int drawn;\n  start();\n"
          "  drawn = hz_draw(buf, "
        + std::to_string(kWidth) + ", " + std::to_string(kHeight) + ", " + std::to_string(kX) + ", "
        + std::to_string(kY) + ", " + literal(kDrawn, gbk)
        + ");\n"
          "  hex((unsigned char)(drawn >> 8)); hex((unsigned char)drawn); out('.');\n"
          "  for (i = 0; i < sizeof buf; ++i) hex(buf[i]);\n  out('.');\n  stop();\n"
        + end + "  return 0;\n}\n";
}

class LookupDraws : public ::testing::TestWithParam<DrawCase> {
protected:
    TempDir dir;

    // hz.c and hz.h for the target; false when the tool failed.
    void make(const std::string& target)
    {
        const DrawCase& c = GetParam();
        for (const auto& [format, file] : { std::pair("c", "hz.c"), std::pair("h", "hz.h") }) {
            std::vector<std::string> args = { "--format", format, "--with-ascii", "--lookup", "--target",
                target, "--codes", c.gbk ? "gbk" : "unicode" };
            args.insert(args.end(), c.options.begin(), c.options.end());
            args.push_back(kTable);
            const ChildResult r = runChild(QUORVEL_CLI, args);
            ASSERT_EQ(r.status, 0) << r.err;
            dir.write(file, r.out);
        }
    }

    void expectDrawn(const std::string& printed)
    {
        const auto [buffer, width] = expectedBuffer(GetParam().layout);
        char w[8];
        std::snprintf(w, sizeof w, "%04x", static_cast<unsigned>(width));
        EXPECT_EQ(printed, std::string(w) + "." + hexOf(buffer) + ".");
    }
};

TEST_P(LookupDraws, OnTheHost)
{
    const std::string gcc = findTool("gcc");
    if (gcc.empty())
        GTEST_SKIP() << "gcc is not installed";
    make("generic");
    dir.write("main.c",
        drawProgram("hz.h",
            "#include <stdio.h>\nstatic void out(char c) { putchar(c); }\nstatic void start(void) { }\n",
            "static", "", GetParam().gbk));
    // Every key comparison of the search counted.
    dir.write("count.h", "extern unsigned long compares;\n#define HZ_KEY(i) (++compares, hz_codes[i])\n");
    dir.write("find.c",
        "#include <stdio.h>\n#include \"hz.h\"\nunsigned long compares;\n"
        "int main(void) {\n  unsigned long most = 0, code;\n"
        "  for (code = 0; code < 0x10000UL; ++code) {\n    compares = 0;\n"
        "    if (hz_find(code) >= 0 && hz_codes[hz_find(code)] != code) return 1;\n"
        "    compares = 0;\n    hz_find(code);\n    if (compares > most) most = compares;\n  }\n"
        "  printf(\"%lu\", most);\n  return 0;\n}\n");
    const std::vector<std::string> strict = { "-std=c89", "-pedantic", "-Wall", "-Wextra", "-Werror" };
    std::vector<std::string> args = strict;
    args.insert(
        args.end(), { (dir / "main.c").string(), (dir / "hz.c").string(), "-o", (dir / "draw").string() });
    const ToolRun built = runTool(gcc, args);
    ASSERT_TRUE(built.ok) << built.messages;
    expectDrawn(runChild((dir / "draw").string(), {}).out);

    args = strict;
    args.insert(args.end(),
        { "-include", (dir / "count.h").string(), (dir / "find.c").string(), (dir / "hz.c").string(), "-o",
            (dir / "find").string() });
    const ToolRun counted = runTool(gcc, args);
    ASSERT_TRUE(counted.ok) << counted.messages;
    // Six keys: ceil(log2(6)) + 1.
    EXPECT_EQ(runChild((dir / "find").string(), {}).out, "4");
}

TEST_P(LookupDraws, On8051UnderS51)
{
    const std::string sdcc = findTool("sdcc"), s51 = findTool("s51");
    if (sdcc.empty() || s51.empty())
        GTEST_SKIP() << "sdcc or s51 (sdcc-ucsim) is not installed";
    make("sdcc");
    dir.write("main.c",
        drawProgram("hz.h",
            "#include <8052.h>\n"
            "static void out(unsigned char c) { SBUF = c; while (!TI) ; TI = 0; }\n"
            "static void start(void) { SCON = 0x50; TMOD = 0x20; TH1 = 0xFD; TR1 = 1; TI = 0; }\n",
            "__xdata", "  for (;;) ;\n", GetParam().gbk));
    const std::string model = "--model-large";
    ToolRun built
        = runTool(sdcc, { "-mmcs51", model, "-c", (dir / "hz.c").string(), "-o", (dir / "hz.rel").string() });
    ASSERT_TRUE(built.ok) << built.messages;
    EXPECT_EQ(built.messages.find("warning"), std::string::npos) << built.messages;
    built = runTool(sdcc,
        { "-mmcs51", model, (dir / "main.c").string(), (dir / "hz.rel").string(), "-o",
            (dir / "main.ihx").string() });
    ASSERT_TRUE(built.ok) << built.messages;
    // Stopped where the program has said all: at stop(), from the map.
    std::smatch m;
    const std::string map = readFile(dir / "main.map");
    ASSERT_TRUE(std::regex_search(map, m, std::regex("C:\\s+0000([0-9A-Fa-f]{4})\\s+_stop\\b"))) << map;
    const ChildResult run = runChild(s51,
        { "-t", "8052", "-S", "out=" + (dir / "serial.txt").string(), (dir / "main.ihx").string() },
        "break 0x" + m[1].str() + "\nrun\nquit\n");
    expectDrawn(readFile(dir / "serial.txt"));
}

TEST_P(LookupDraws, OnAvrUnderSimavr)
{
    const std::string avrGcc = findTool("avr-gcc"), simavr = findTool("simavr");
    if (avrGcc.empty() || simavr.empty())
        GTEST_SKIP() << "avr-gcc or simavr is not installed";
    make("avr");
    dir.write("main.c",
        drawProgram("hz.h",
            "#include <avr/io.h>\n#include <avr/interrupt.h>\n#include <avr/sleep.h>\n"
            "static void out(unsigned char c) { while (!(UCSR0A & (1 << UDRE0))) ; UDR0 = c; }\n"
            "static void start(void) { UCSR0B = (1 << TXEN0); }\n",
            // simavr shows a line once its end has come.
            "static", "  out('\\n');\n  cli();\n  sleep_cpu();\n", GetParam().gbk));
    const ToolRun built = runTool(avrGcc,
        { "-mmcu=atmega328p", "-Os", "-std=c89", "-pedantic", "-Wall", "-Wextra", "-Werror",
            (dir / "main.c").string(), (dir / "hz.c").string(), "-o", (dir / "main.elf").string() });
    ASSERT_TRUE(built.ok) << built.messages;
    // simavr shows the UART on standard error, in colour, broken into lines.
    const ChildResult run
        = runChild(simavr, { "-m", "atmega328p", "-f", "16000000", (dir / "main.elf").string() });
    const std::string shown = std::regex_replace(run.err, std::regex("\x1b\\[[0-9;]*m|\n|\r"), "");
    const std::size_t start = shown.find_first_of("0123456789abcdef");
    ASSERT_NE(start, std::string::npos) << run.err;
    // Less the dot simavr shows for the line's end.
    ASSERT_EQ(shown.back(), '.');
    expectDrawn(shown.substr(start, shown.size() - start - 1));
}

INSTANTIATE_TEST_SUITE_P(Layouts, LookupDraws,
    ::testing::Values(
        DrawCase { "Ssd1306", { "--controller", "ssd1306" }, { Scan::Pages, BitOrder::Lsb, false } },
        DrawCase { "St7920Gbk", { "--controller", "st7920" }, { Scan::Rows, BitOrder::Msb, false }, true },
        DrawCase { "ColumnsMsbInverted", { "--scan", "columns", "--bit-order", "msb", "--invert" },
            { Scan::Columns, BitOrder::Msb, true } },
        DrawCase {
            "BandsLsb", { "--scan", "bands", "--bit-order", "lsb" }, { Scan::Bands, BitOrder::Lsb, false } }),
    [](const auto& info) { return std::string(info.param.name); });

// --controller sets the layout and will not stand beside --scan or --bit-order.
TEST(Lookup, ControllersAndTheirUsage)
{
    const ChildResult pages = runChild(QUORVEL_CLI, { "--format", "c", "--controller", "sh1106", "汉" });
    EXPECT_NE(pages.out.find("scan pages, bit order lsb"), std::string::npos) << pages.out;
    const ChildResult rows = runChild(QUORVEL_CLI, { "--format", "c", "--controller", "t6963c", "汉" });
    EXPECT_NE(rows.out.find("scan rows, bit order msb"), std::string::npos) << rows.out;
    for (const char* explicitOption : { "--scan=rows", "--bit-order=msb" }) {
        const ChildResult r
            = runChild(QUORVEL_CLI, { "--format", "c", "--controller", "ssd1306", explicitOption });
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("--controller"), std::string::npos) << r.err;
    }
    const ChildResult bin = runChild(QUORVEL_CLI, { "--format", "bin", "--lookup", "汉" });
    EXPECT_EQ(bin.status, 2);
    // Unicode keys, sorted by them.
    const ChildResult keys
        = runChild(QUORVEL_CLI, { "--format", "c", "--codes", "unicode", "--lookup", "字汉" });
    EXPECT_NE(keys.out.find("0x5B57, 0x6C49,"), std::string::npos) << keys.out;
}

} // namespace
} // namespace quorvel::test
