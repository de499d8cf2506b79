// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/qttranslation.h"

#include "app/font/dataplaces.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <vector>

namespace quorvel {

bool installQtTranslation(QCoreApplication& app, const std::filesystem::path& programDirectory)
{
    std::vector<std::filesystem::path> places = dataFilePlaces(programDirectory, kQtTranslationFileName);
    places.push_back(
        std::filesystem::path(QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdU16String())
        / kQtTranslationFileName);
    auto* translator = new QTranslator(&app);
    for (const std::filesystem::path& place : places)
        if (translator->load(QString::fromStdU16String(place.u16string())))
            return app.installTranslator(translator);
    delete translator;
    return false;
}

} // namespace quorvel
