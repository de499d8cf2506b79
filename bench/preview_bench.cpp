// SPDX-License-Identifier: GPL-3.0-or-later
// The preview's work for one generate command and for one scroll step; all
// of it runs on the window's thread between two frames.
#include "app/window/preview.h"

#include <benchmark/benchmark.h>

#ifdef QUORVEL_BENCH_PAINT
#include "ui/window/previewwidget.h"

#include <QApplication>
#include <QImage>
#include <QWidget>
#endif

#include <vector>

namespace {

using quorvel::Glyph;
using quorvel::Preview;

std::vector<Glyph> glyphs(int count)
{
    std::vector<Glyph> data(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < 32; ++j)
            data[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]
                = static_cast<std::uint8_t>(i * 37 + j * 11);
    return data;
}

// DrawShape and the colouring after the data stage, for seven characters.
void BM_DrawShapeAndColour(benchmark::State& state)
{
    const std::vector<Glyph> previous = glyphs(7);
    const std::vector<Glyph> data = glyphs(7);
    Preview preview;
    for (auto _ : state) {
        preview.drawShape(7, previous);
        preview.colorGlyphs(data);
        benchmark::DoNotOptimize(preview.grid().dots().data());
    }
}
BENCHMARK(BM_DrawShapeAndColour)->Unit(benchmark::kMicrosecond);

// A scroll event: all seven blocks recoloured from the new position.
void BM_ScrollRecolour(benchmark::State& state)
{
    const std::vector<Glyph> data = glyphs(30);
    Preview preview;
    preview.drawShape(30, data);
    preview.colorGlyphs(data);
    int position = 1;
    for (auto _ : state) {
        position = position == 24 ? 1 : position + 1;
        benchmark::DoNotOptimize(preview.scrollTo(position));
    }
}
BENCHMARK(BM_ScrollRecolour)->Unit(benchmark::kMicrosecond);

#ifdef QUORVEL_BENCH_PAINT
// Painting the whole panel of 1,792 dots once.
void BM_PaintSevenBlocks(benchmark::State& state)
{
    const std::vector<Glyph> data = glyphs(7);
    Preview preview;
    preview.drawShape(7, data);
    preview.colorGlyphs(data);
    QWidget frame;
    frame.resize(621, 127);
    quorvel::PreviewWidget widget(preview.grid(), &frame);
    QImage image(frame.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        widget.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PaintSevenBlocks)->Unit(benchmark::kMicrosecond);
#endif

} // namespace

int main(int argc, char** argv)
{
#ifdef QUORVEL_BENCH_PAINT
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
