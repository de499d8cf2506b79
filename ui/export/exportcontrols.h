// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QString>

#include <span>
#include <string_view>

// The export dialog's small makers of controls, shared by its groups.
namespace quorvel::exportui {

inline QString qs(std::u16string_view s)
{
    return QString(reinterpret_cast<const QChar*>(s.data()), static_cast<qsizetype>(s.size()));
}

inline QString qsUtf8(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// One value of a list: its word, its enum's value and its tooltip.
struct Item {
    std::u16string_view label;
    int value;
    std::u16string_view tip;
};

// A list box named name of the items, each with its tooltip.
QComboBox* combo(const char* name, std::span<const Item> items, std::u16string_view tip);
QCheckBox* check(const char* name, std::u16string_view label, std::u16string_view tip);
// Makes the item of value current, if there is one.
void select(QComboBox* box, int value);
// The word of value among items; empty when none has it.
QString labelOf(std::span<const Item> items, int value);

// The red of a fault (a bad name, a failed run).
inline const QString kFaultStyle = QStringLiteral("color: #c00000");

} // namespace quorvel::exportui
