// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/appmain.h"

#include "app/font/dataplaces.h"
#include "glyph/font/fontfile.h"
#include "platform/fontcachewarmup.h"
#include "ui/window/commandline.h"
#include "ui/window/form1.h"
#include "ui/window/qttranslation.h"

#include <QApplication>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

namespace quorvel {

int runWindow(int argc, char** argv, const std::function<void(QWidget&)>& shown)
{
    // The arguments are the input text, read before the toolkit could take
    // any of them for its own options; it sees the program's name alone.
    const QString arguments = commandLineText(argc, argv);
    // Meanwhile the toolkit connects to the display and loads its plug-ins.
    platform::FontCacheWarmUp fontCaches;
    int toolkitArgc = 1;
    QApplication app(toolkitArgc, argv);
    app.setApplicationName(QStringLiteral("Quorvel"));
    const std::filesystem::path programDirectory(QCoreApplication::applicationDirPath().toStdU16String());
    // Before the first window, so that even the font warning's button is Chinese.
    installQtTranslation(app, programDirectory);

    const std::vector<std::filesystem::path> fontPlaces = dataFilePlaces(programDirectory, kFontFileName);
    const std::filesystem::path fontPath = chooseDataFile(fontPlaces);

    ImageLoad font = loadWindowFont(fontPath);
    fontCaches.wait();
    // With its font there, the window is shown before it is built: the
    // window system maps it while the controls are made and filled, where
    // it would otherwise do so only after. Without, the warning comes
    // alone; and a text longer than the generate command takes (at least
    // one character a unit) brings its warning before the window, as ever.
    const bool showFirst = font.ok() && arguments.size() <= Generator::kMaxCount;
    Form1 form({}, nullptr, showFirst ? Form1::Start::ShownFirst : Form1::Start::BuiltHidden);
    if (!form.load(std::move(font), arguments)) {
        // The warning box keeps its fixed text; where the program looked goes
        // to standard error, for a terminal or the session's log.
        std::error_code ec;
        if (!std::filesystem::exists(fontPath, ec)) {
            const std::string note = "quorvel: " + missingDataFileNote("font file", fontPlaces) + "\n";
            std::fputs(note.c_str(), stderr);
        }
        return 1;
    }
    form.show();
    if (shown)
        shown(form);
    return app.exec();
}

} // namespace quorvel
