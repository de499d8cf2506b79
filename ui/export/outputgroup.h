// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/export/exportchoices.h"

#include <QGroupBox>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace quorvel {

// The export dialog's "输出" group: the format, the target, the array name
// (with what is wrong with it as it is typed), the codes and the lookup
// code of c and h, the selection rules and proportional advances.
class OutputGroup : public QGroupBox {
    Q_OBJECT

public:
    explicit OutputGroup(QWidget* parent = nullptr);

    // Sets the controls from the choices, without a changed() signal.
    void setChoices(const ExportChoices& choices);
    // What the controls take and say for the choices as they stand: which
    // are enabled, the name's problem, unique while sorted.
    void adjustTo(const ExportChoices& choices);
    // The controls' values into the choices.
    void read(ExportChoices& choices) const;

    // The format's word, as the list shows it.
    static QString formatLabel(Format format);

signals:
    // The user changed a control.
    void changed();

private:
    QComboBox* m_format;
    QComboBox* m_target;
    QLineEdit* m_name;
    QLabel* m_nameProblem;
    QComboBox* m_codes;
    QCheckBox* m_lookup;
    QCheckBox* m_withAscii;
    QCheckBox* m_proportional;
    QCheckBox* m_unique;
    QCheckBox* m_sorted;
    QCheckBox* m_strict;
};

} // namespace quorvel
