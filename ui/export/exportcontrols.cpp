// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/export/exportcontrols.h"

namespace quorvel::exportui {

QComboBox* combo(const char* name, std::span<const Item> items, std::u16string_view tip)
{
    auto* box = new QComboBox;
    box->setObjectName(name);
    box->setToolTip(qs(tip));
    for (const Item& item : items) {
        box->addItem(qs(item.label), item.value);
        box->setItemData(box->count() - 1, qs(item.tip), Qt::ToolTipRole);
    }
    return box;
}

QCheckBox* check(const char* name, std::u16string_view label, std::u16string_view tip)
{
    auto* box = new QCheckBox(qs(label));
    box->setObjectName(name);
    box->setToolTip(qs(tip));
    return box;
}

void select(QComboBox* box, int value)
{
    const int i = box->findData(value);
    if (i >= 0)
        box->setCurrentIndex(i);
}

QString labelOf(std::span<const Item> items, int value)
{
    for (const Item& item : items)
        if (item.value == value)
            return qs(item.label);
    return {};
}

} // namespace quorvel::exportui
