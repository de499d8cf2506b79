// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/export/exportchoices.h"
#include "app/export/exportjob.h"
#include "platform/clipboard.h"
#include "platform/messagebox.h"
#include "platform/systemfonts.h"
#include "ui/export/exportsettings.h"

#include <QDialog>
#include <QString>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quorvel {

class FontGroup;
class GlyphStrip;
class LayoutGroup;
class OutputBox;
class OutputGroup;
class PreviewJob;

// The services the export dialog calls on outside itself, replaceable in tests.
struct ExportServices {
    using MessageBox = std::function<void(
        QWidget* parent, const QString& text, platform::MessageIcon icon, const QString& title)>;
    // A file dialog: the chosen path, or empty when cancelled.
    using FileDialog = std::function<QString(
        QWidget* parent, const QString& caption, const QString& start, const QString& filter)>;

    MessageBox messageBox = platform::messageBox;
    std::function<void(const QString& text)> copyText = platform::copyText;
    FileDialog saveFileName; // the toolkit's save dialog when empty
    FileDialog openFileName; // the toolkit's open dialog when empty
    // The settings file (INI); empty for the one in the user's configuration folder.
    QString settingsFile;
    std::function<std::vector<platform::SystemFont>()> systemFonts = platform::systemFonts;
};

// "导出字模": every choice of quorvel-cli over the input text, with a live
// preview of the output, copy and save. Modeless; its choices and last save
// folder are kept in the settings file. The choices are shown by a group
// widget each; the numbers and texts are ExportChoices' and runExport's.
class ExportDialog : public QDialog {
    Q_OBJECT

public:
    // The window's font, and the path of the half-width font image beside it.
    ExportDialog(std::shared_ptr<const ImageFont> windowFont, std::filesystem::path windowHalfFont,
        ExportServices services, QWidget* parent = nullptr);
    ~ExportDialog() override;

    void setInputText(const QString& text);
    const ExportChoices& choices() const { return m_choices; }
    // Sets every control from the choices.
    void setChoices(const ExportChoices& choices);

    // The output of the current choices and text, made now if the preview
    // has not caught up with them.
    const ExportResult& currentResult();
    // What "复制" puts on the clipboard: the output text, or the C text of
    // binary output's bytes; empty when there is no output.
    QString copyText();
    // The buttons.
    void copy();
    void saveAs();
    // The preview's text, status line and whether the status shows a fault.
    QString previewText() const;
    QString statusText() const;
    bool statusIsFault() const { return m_statusFault; }
    // True once the preview shows the current choices and text.
    bool previewCurrent() const;

    void saveSettings() const;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void buildControls();
    QLayout* buildPreview();
    void connectControls();
    void readControls();
    void adjustControls();
    void sourceActivated(FontSource source);
    void chooseFontFile(FontSource source);
    void startJob();
    void showResult(ExportResult result, const ExportRequest& request);
    ExportRequest request() const;
    QString fileDialog(bool save, const QString& caption, const QString& start, const QString& filter);

    std::shared_ptr<const ImageFont> m_windowFont;
    std::filesystem::path m_windowHalfFont;
    ExportServices m_services;
    ExportSettings m_settings;
    ExportChoices m_choices;
    QString m_saveFolder;
    bool m_reportFontError = false; // a font was just chosen: say if it fails
    bool m_choicesChanged = false; // by the user, since the settings were last written

    QLineEdit* m_input = nullptr;
    OutputGroup* m_outputGroup = nullptr;
    LayoutGroup* m_layoutGroup = nullptr;
    FontGroup* m_fontGroup = nullptr;
    GlyphStrip* m_strip = nullptr;
    OutputBox* m_output = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_close = nullptr;
    bool m_statusFault = false;

    // The preview: made a moment after the last change.
    QTimer m_debounce;
    std::unique_ptr<PreviewJob> m_job;
    ExportResult m_result;
    std::optional<ExportRequest> m_resultRequest; // what m_result was made from
};

} // namespace quorvel
