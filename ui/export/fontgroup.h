// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/export/exportchoices.h"
#include "platform/systemfonts.h"

#include <QGroupBox>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace quorvel {

// The export dialog's "字体与字号" group: where the glyphs come from (the
// window's font, a font image, a font file, an installed font), the file,
// the size and half-width glyphs. The installed fonts are listed the first
// time they are wanted.
class FontGroup : public QGroupBox {
    Q_OBJECT

public:
    using SystemFonts = std::function<std::vector<platform::SystemFont>()>;

    explicit FontGroup(SystemFonts systemFonts, QWidget* parent = nullptr);

    // Sets the controls from the choices, without a changed() signal; an
    // installed font the list lacks is added to it by its file name.
    void setChoices(const ExportChoices& choices);
    // Which controls the source takes, and the file's name.
    void adjustTo(const ExportChoices& choices);
    // The controls' values into the choices, which hold the choices as they
    // were: a file is kept only while the source stays one that reads files.
    void read(ExportChoices& choices);
    // The size a font image turned out to have.
    void showImageHeight(int height);

signals:
    void changed();
    // The user picked a source in the list (a file may be wanted).
    void sourceActivated(FontSource source);
    // "浏览…": a file for the source, Image or File.
    void browseClicked(FontSource source);

private:
    void fillSystemFonts();
    FontSource source() const;

    SystemFonts m_systemFonts;
    std::vector<platform::SystemFont> m_fonts;
    QComboBox* m_source;
    QLabel* m_file;
    QPushButton* m_browse;
    QComboBox* m_systemFont;
    QSpinBox* m_size;
    QCheckBox* m_halfWidth;
};

} // namespace quorvel
