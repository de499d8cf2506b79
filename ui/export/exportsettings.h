// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/export/exportchoices.h"

#include <QString>

#include <memory>

class QSettings;

namespace quorvel {

// What the export dialog keeps between runs, in the [export] group of a
// settings file (INI): its choices and the folder of the last save.
class ExportSettings {
public:
    struct Kept {
        ExportChoices choices;
        QString saveFolder;
    };

    // The file; empty for the one in the user's configuration folder.
    explicit ExportSettings(QString file = {});

    // A file that cannot be read gives every default; a line that cannot be
    // parsed, or a value that makes no sense, gives its own key's default.
    Kept load() const;
    // An empty folder leaves the one kept as it is.
    void save(const ExportChoices& choices, const QString& saveFolder) const;

private:
    std::unique_ptr<QSettings> open() const;

    QString m_file;
};

} // namespace quorvel
