// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/job/decodedpictures.h"
#include "app/picture/picturechoices.h"
#include "ui/export/exportdialog.h"
#include "ui/export/latestjob.h"

#include <QDialog>
#include <QImage>

#include <memory>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSettings;
class QSlider;
class QSpinBox;

namespace quorvel {

// What the choices make of their picture: the report with the preview's
// dots, and the output when there is one.
struct PictureMade {
    job::PictureReport report;
    std::string output;
    std::string readError; // the system's reason when the file could not be read
    QImage preview; // the dots as the dialog shows them
};

// Runs the choices' picture job (on any thread: it shares nothing but
// decoded, which may be shared), taking from decoded a picture whose
// file's bytes it holds.
PictureMade makePicture(const PictureChoices& choices, job::DecodedPictures* decoded = nullptr);
// Whether two sets of choices make the same output.
bool sameMaking(const PictureChoices& a, const PictureChoices& b);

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
    // The output of the choices as they stand (empty without a picture or
    // when it fails), waiting for the preview when it is behind them.
    const std::string& output();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void build();
    void readControls();
    void run();
    void showMade(PictureMade made, const PictureChoices& choices);
    void copy();
    void saveAs();
    void chooseFile();
    std::unique_ptr<QSettings> settings() const;
    PictureChoices loadChoices() const;
    void saveChoices() const;

    ExportServices m_services;
    using PictureJob = LatestJob<PictureChoices, PictureMade>;

    PictureChoices m_choices;
    // The picture as decoded, so that a change of choices redraws it
    // without decoding the file again; before m_job, which uses it.
    job::DecodedPictures m_decoded;
    std::unique_ptr<PictureJob> m_job;
    PictureMade m_made; // of m_shown
    std::optional<PictureChoices> m_shown; // the choices the preview and status show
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
