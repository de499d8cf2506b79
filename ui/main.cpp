// SPDX-License-Identifier: GPL-3.0-or-later
#include "commandline.h"
#include "form1.h"
#include "glyph/fontfile.h"

#include <QApplication>

#include <filesystem>

int main(int argc, char** argv)
{
    // The arguments are the input text, read before the toolkit could take
    // any of them for its own options; it sees the program's name alone.
    const QString arguments = quorvel::commandLineText(argc, argv);
    int toolkitArgc = 1;
    QApplication app(toolkitArgc, argv);
    app.setApplicationName(QStringLiteral("Quorvel"));

    const std::filesystem::path fontPath
        = std::filesystem::path(QCoreApplication::applicationDirPath().toStdU16String())
        / quorvel::kFontFileName;

    quorvel::Form1 form;
    if (!form.load(fontPath, arguments))
        return 1;
    form.show();
    return app.exec();
}
