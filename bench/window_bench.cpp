// SPDX-License-Identifier: GPL-3.0-or-later
// Enter in the input box to filled output boxes, offscreen, with the code
// list panel hidden (as at start) and shown: the whole
// generate command on the window (selection, preview, lookup, the three texts
// into their boxes) and the events it leaves for the window to handle.
#include "glyph/font/fontfile.h"
#include "hanzitext.h"
#include "ui/window/form1.h"
#include "ui/window/outputbox.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path g_font;

void BM_EnterToFilled(benchmark::State& state)
{
    quorvel::Form1 form;
    if (!form.load(g_font, QString())) {
        state.SkipWithError("font not loaded");
        return;
    }
    if (state.range(1))
        form.togglePanel(quorvel::Panel::Codes); // the code list too
    form.show();
    QApplication::processEvents();
    auto* text1 = form.findChild<QLineEdit*>("Text1");
    const QString text
        = QString::fromStdU16String(quorvel::bench::gb2312Hanzi(static_cast<int>(state.range(0))));
    text1->setText(text);
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(text1, &press);
        QApplication::processEvents();
        state.PauseTiming();
        if (form.findChild<quorvel::OutputBox*>("Text2(2)")->content().size() == 0)
            state.SkipWithError("boxes not filled");
        state.ResumeTiming();
    }
    state.counters["chars_in_box"] = static_cast<double>(form.outputText(quorvel::Panel::Horizontal).size());
}
BENCHMARK(BM_EnterToFilled)
    ->ArgNames({ "chars", "codelist" })
    ->ArgsProduct({ { 7, 1000, 32767 }, { 0, 1 } })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A font file for the run: the build's own when it lies beside the program,
// else a patterned one in the temporary directory.
fs::path fontFile()
{
    const fs::path beside
        = fs::path(QCoreApplication::applicationDirPath().toStdU16String()) / quorvel::kFontFileName;
    if (quorvel::loadWindowFont(beside).ok())
        return beside;
    const fs::path made = fs::temp_directory_path() / "quorvel-window-bench-HZK16.GBK";
    std::ofstream out(made, std::ios::binary);
    for (std::uint64_t i = 0; i < quorvel::ImageShape {}.fileBytes(); ++i)
        out.put(static_cast<char>((i * 37 + i / 32) & 0xFF));
    return made;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_font = fontFile();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
