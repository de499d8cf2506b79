// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/picture/picturechoices.h"
#include "ui/export/exportdialog.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSettings;
class QSlider;
class QSpinBox;

namespace quorvel {

// "图片取模": a picture opened or dropped, made dots as the command line
// makes them, with a live preview at the chosen size, the threshold, dither,
// turn and mirror, the export dialog's output choices, and copy and save of
// quorvel-cli's own bytes. Modeless; its choices are kept in the [picture]
// group of the settings file. The numbers and words are PictureChoices'.
class PictureDialog : public QDialog {
    Q_OBJECT

public:
    explicit PictureDialog(QWidget* parent = nullptr, ExportServices services = {});

    // Opens the picture and shows what it makes.
    void openPicture(const QString& path);
    const PictureChoices& choices() const { return m_choices; }
    // Sets every control from the choices and runs them.
    void setChoices(const PictureChoices& choices);
    // The output of the choices as they stand (empty without a picture or when it fails).
    const std::string& output() const { return m_output; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void build();
    void readControls();
    void run();
    void copy();
    void saveAs();
    void chooseFile();
    std::unique_ptr<QSettings> settings() const;
    PictureChoices loadChoices() const;
    void saveChoices() const;

    ExportServices m_services;
    PictureChoices m_choices;
    std::string m_output;
    bool m_setting = false;

    QLabel* m_file;
    QLabel* m_preview;
    QSlider* m_threshold;
    QCheckBox* m_auto;
    QComboBox* m_dither;
    QComboBox* m_rotate;
    QComboBox* m_flip;
    QSpinBox* m_width;
    QSpinBox* m_height;
    QComboBox* m_format;
    QComboBox* m_scan;
    QComboBox* m_bitOrder;
    QCheckBox* m_invert;
    QComboBox* m_target;
    QLineEdit* m_name;
    QLabel* m_status;
    QPushButton* m_copy;
    QPushButton* m_save;
};

} // namespace quorvel
