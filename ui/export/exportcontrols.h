// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/options/optiontable.h"
#include "ui/qtext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QString>

#include <span>
#include <string_view>

// The export dialog's small makers of controls, shared by its groups. The
// words, tooltips, value lists and limits are the option table's, so that
// the dialog and the page say the same.
namespace quorvel::exportui {

using quorvel::qs;
using quorvel::qsUtf8;

// A list box named name of the choices, each with its tooltip.
QComboBox* combo(const char* name, std::span<const options::Choice> choices, std::u16string_view tip);
// The list box of an option: its row's choices and tooltip.
QComboBox* combo(const char* name, options::OptionId option);
// The check box of a switch: its row's label and tooltip.
QCheckBox* check(const char* name, options::OptionId option);
// The label of an option's control.
QString label(options::OptionId option);
QString tip(options::OptionId option);
// Makes the item of value current, if there is one.
void select(QComboBox* box, int value);
// The word of value among choices; empty when none has it.
QString labelOf(std::span<const options::Choice> choices, int value);

// The red of a fault (a bad name, a failed run).
inline const QString kFaultStyle = QStringLiteral("color: #c00000");

} // namespace quorvel::exportui
