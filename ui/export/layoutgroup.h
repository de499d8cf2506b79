// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/export/exportchoices.h"

#include <QGroupBox>

class QCheckBox;
class QComboBox;

namespace quorvel {

class LayoutPicture;

// The export dialog's "取模方式" group: a controller's preset, the scan, the
// bit order and the polarity, with a picture of a small glyph in that layout.
class LayoutGroup : public QGroupBox {
    Q_OBJECT

public:
    explicit LayoutGroup(QWidget* parent = nullptr);

    // Sets the controls from the choices, without a changed() signal.
    void setChoices(const ExportChoices& choices);
    // Which controls the format takes, and the picture of the layout.
    void adjustTo(const ExportChoices& choices);
    void read(ExportChoices& choices) const;

signals:
    void changed();

private:
    QComboBox* m_controller; // a preset of the two below
    QComboBox* m_scan;
    QComboBox* m_bitOrder;
    QCheckBox* m_invert;
    LayoutPicture* m_picture;
};

} // namespace quorvel
