// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/export/exportsettings.h"

#include "ui/export/exportcontrols.h"

#include <QSettings>

#include <map>
#include <string>

namespace quorvel {
namespace {

const QString kGroup = QStringLiteral("export");
const QString kSaveFolder = QStringLiteral("saveFolder");

} // namespace

ExportSettings::ExportSettings(QString file)
    : m_file(std::move(file))
{
}

std::unique_ptr<QSettings> ExportSettings::open() const
{
    if (!m_file.isEmpty())
        return std::make_unique<QSettings>(m_file, QSettings::IniFormat);
    return std::make_unique<QSettings>(
        QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvel"), QStringLiteral("quorvel"));
}

ExportSettings::Kept ExportSettings::load() const
{
    Kept kept;
    // A line QSettings cannot parse (FormatError) is skipped and the others
    // are read: one bad line costs its own key, never every saved choice,
    // which the next save would then write over the file as defaults.
    const auto settings = open();
    if (settings->status() == QSettings::AccessError)
        return kept;
    std::map<std::string, std::string> values;
    settings->beginGroup(kGroup);
    for (const QString& key : settings->childKeys()) {
        const QVariant v = settings->value(key);
        if (v.canConvert<QString>())
            values[key.toStdString()] = v.toString().toStdString();
    }
    kept.saveFolder = settings->value(kSaveFolder).toString();
    settings->endGroup();
    kept.choices = fromSettings(values);
    return kept;
}

void ExportSettings::save(const ExportChoices& choices, const QString& saveFolder) const
{
    const auto settings = open();
    settings->beginGroup(kGroup);
    for (const auto& [key, value] : toSettings(choices))
        settings->setValue(exportui::qsUtf8(key), exportui::qsUtf8(value));
    if (!saveFolder.isEmpty())
        settings->setValue(kSaveFolder, saveFolder);
    settings->endGroup();
    settings->sync();
}

} // namespace quorvel
