// SPDX-License-Identifier: GPL-3.0-or-later
// The generate command: the window's stages (selection, one glyph run, the
// three texts) and quorvel-cli's streamed run, for inputs of several lengths.
#include "app/cli/cli.h"
#include "app/window/generator.h"
#include "glyph/font/glyphindex.h"
#include "glyph/font/imagefont.h"
#include "glyph/text/textunits.h"
#include "platform/cp936.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace quorvel;

std::shared_ptr<const ImageFont> syntheticFont()
{
    std::vector<std::uint8_t> bytes(ImageShape {}.fileBytes());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
    return std::make_shared<const ImageFont>(kWindowFontShape, std::move(bytes), kFontFileName);
}

// count double-byte characters taken in turn from every assigned position,
// with an ASCII letter after every tenth, as typed text has.
std::u16string input(std::size_t count)
{
    std::u16string chars;
    for (int g = 0; g < kGbkGlyphs; ++g)
        if (const char16_t c = cp936::character(gbkAtGlyph(g)))
            chars.push_back(c);
    std::u16string s;
    for (std::size_t i = 0; i < count; ++i) {
        s.push_back(chars[(i * 7919) % chars.size()]);
        if (i % 10 == 9)
            s.push_back(u'a');
    }
    return s;
}

void generateUtf8(benchmark::State& state)
{
    const auto font = syntheticFont();
    const std::u16string text = input(static_cast<std::size_t>(state.range(0)));
    Generator gen(font);
    std::size_t bytes = 0;
    for (auto _ : state) {
        gen.run(text);
        const std::string codes = gen.getNeiMa();
        const std::string h = gen.printHData();
        const std::string v = gen.printVH();
        bytes = codes.size() + h.size() + v.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// What quorvel-cli does between reading its input and exiting: decoding,
// selection and the three texts made a slice at a time into one small buffer
// and handed to a writer (here one that only counts). Its memory is reused
// from one run to the next only as far as the allocator reuses it.
void cliStreamed(benchmark::State& state, TextEncoding encoding)
{
    const auto font = syntheticFont();
    const std::string text = text::toUtf8(input(static_cast<std::size_t>(state.range(0))));
    cli::Options options;
    options.text = text;
    options.format.encoding = encoding;
    std::size_t bytes = 0;
    cli::Environment env;
    env.openFont = [&font](const FontRequest&) { return FontOpen { font }; };
    env.pathFromArgument = [](const std::string& s) { return std::filesystem::path(s); };
    env.writeOutput = [&bytes](std::string_view piece, std::string&) {
        bytes += piece.size();
        benchmark::DoNotOptimize(piece.data());
        return true;
    };
    for (auto _ : state) {
        bytes = 0;
        const cli::Outcome r = cli::execute(options, env);
        benchmark::DoNotOptimize(r.status);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// The stages one by one, to see where the time of the whole goes.
void stageRun(benchmark::State& state)
{
    const auto font = syntheticFont();
    const std::u16string text = input(static_cast<std::size_t>(state.range(0)));
    Generator gen(font);
    for (auto _ : state)
        benchmark::DoNotOptimize(gen.run(text));
}

template <std::string (Generator::*Text)() const> void stageText(benchmark::State& state)
{
    const auto font = syntheticFont();
    Generator gen(font);
    gen.run(input(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) {
        const std::string t = (gen.*Text)();
        benchmark::DoNotOptimize(t.data());
    }
}

BENCHMARK(stageRun)->Arg(32767)->Unit(benchmark::kMicrosecond);
BENCHMARK(stageText<&Generator::printHData>)
    ->Name("stageHorizontalText")
    ->Arg(32767)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(stageText<&Generator::printVH>)
    ->Name("stageVerticalText")
    ->Arg(32767)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(stageText<&Generator::getNeiMa>)->Name("stageCodeList")->Arg(32767)->Unit(benchmark::kMicrosecond);
BENCHMARK(generateUtf8)->Arg(1)->Arg(7)->Arg(1000)->Arg(32767)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(cliStreamed, utf8, TextEncoding::Utf8)
    ->Arg(1)
    ->Arg(7)
    ->Arg(1000)
    ->Arg(32767)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(cliStreamed, gbk, TextEncoding::Gbk)->Arg(32767)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
