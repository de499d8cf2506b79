// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/export/exportcontrols.h"

namespace quorvel::exportui {

QComboBox* combo(const char* name, std::span<const options::Choice> choices, std::u16string_view tip)
{
    auto* box = new QComboBox;
    box->setObjectName(name);
    box->setToolTip(qs(tip));
    for (const options::Choice& choice : choices) {
        box->addItem(qs(choice.label), choice.value);
        box->setItemData(box->count() - 1, qs(choice.tip), Qt::ToolTipRole);
    }
    return box;
}

QComboBox* combo(const char* name, options::OptionId option)
{
    const options::Option& row = options::cliOption(option);
    return combo(name, row.choices, row.tip);
}

QCheckBox* check(const char* name, options::OptionId option)
{
    auto* box = new QCheckBox(label(option));
    box->setObjectName(name);
    box->setToolTip(tip(option));
    return box;
}

QString label(options::OptionId option)
{
    return qs(options::cliOption(option).label);
}

QString tip(options::OptionId option)
{
    return qs(options::cliOption(option).tip);
}

void select(QComboBox* box, int value)
{
    const int i = box->findData(value);
    if (i >= 0)
        box->setCurrentIndex(i);
}

QString labelOf(std::span<const options::Choice> choices, int value)
{
    for (const options::Choice& choice : choices)
        if (choice.value == value)
            return qs(choice.label);
    return {};
}

} // namespace quorvel::exportui
