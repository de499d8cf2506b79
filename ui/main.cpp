#include "form1.h"
#include "glyph/fontfile.h"

#include <QApplication>
#include <QStringList>

#include <filesystem>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Quorvel"));

    // The command line's argument text: the arguments after the program's
    // name, joined by single blanks.
    const QString arguments = app.arguments().mid(1).join(QLatin1Char(' '));
    const std::filesystem::path fontPath
        = std::filesystem::path(QCoreApplication::applicationDirPath().toStdU16String())
        / quorvel::kFontFileName;

    quorvel::Form1 form;
    if (!form.load(fontPath, arguments))
        return 1;
    form.show();
    return app.exec();
}
