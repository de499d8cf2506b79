// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/window/generator.h"
#include "app/window/startup.h"
#include "app/window/windowstate.h"
#include "platform/clipboard.h"
#include "platform/messagebox.h"
#include "ui/export/exportdialog.h"

#include <QString>
#include <QWidget>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollBar;

namespace quorvel {

class ExportDialog;
class PictureDialog;
class OutputBox;
class PreviewPanel;

class WindowTray;

// The services the window calls on outside itself, replaceable in tests.
struct Form1Services {
    std::function<void(
        QWidget* parent, const QString& text, platform::MessageIcon icon, const QString& title)>
        messageBox = platform::messageBox;
    std::function<void(const QString& text)> copyText = platform::copyText;
    ExportServices exportServices {};
};

// The main window: the input frame, the four panels, the copy buttons and the
// pop-up menu. Its numbers and texts come from WindowState and the design
// table; start-up and the generate command are the app layer's, run over the
// FormView interface that this window implements.
class Form1 : public QWidget, public FormView {
    Q_OBJECT

public:
    // How the window comes up. Built hidden, it is shown by whoever made it.
    // Shown first, it asks the window system for its window before it makes
    // its controls, which it then makes and fills while the window system
    // maps the window: the first paint, which waits for that, finds them
    // all in place, as they would be in a window built hidden and shown.
    enum class Start { BuiltHidden, ShownFirst };

    explicit Form1(Form1Services services = {}, QWidget* parent = nullptr, Start start = Start::BuiltHidden);
    ~Form1() override;

    // The window's Load: false after the font warning, when the window is
    // not to be shown and the program is to end.
    bool load(const std::filesystem::path& fontPath, const QString& arguments);
    // The same on the font as loadWindowFont read it.
    bool load(ImageLoad font, const QString& arguments);

    // The generate command (Command1, Enter in Text1).
    void generate() override;
    // A panel toggle of the pop-up menu.
    void togglePanel(Panel panel);
    // A text panel's copy button: the whole text of its box on the clipboard.
    void copyBox(Panel panel);
    // The export dialog (Ctrl+S and the menu's export item), made on first
    // use, with the input box's current text.
    void openExport();
    // The picture dialog, made on first use and kept with its choices.
    void openPicture();
    ExportDialog* exportDialog() const { return m_export; }
    PictureDialog* pictureDialog() const { return m_picture; }

    // The text panel's box's whole current text, line ends as CR LF.
    QString outputText(Panel panel) const;
    const WindowState& state() const { return m_state; }
    QMenu* trayMenu() const { return m_mnuTray; }
    WindowTray* tray() const { return m_tray; }
    const Generator* generator() const { return m_generator.get(); }
    const PreviewPanel* preview() const { return m_preview; }

signals:
    // The window's size or state changed (shown, minimised, restored, or a
    // new height from Adjust).
    void resized();
    // TrayShowInfo: the notification icon's balloon text (added with the
    // icon on the first call). Start-up asks for it last of all.
    void trayInfoRequested(const QString& info);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // FormView
    void setOutputText(Panel panel, std::string text) override;
    std::u16string inputText() const override;
    void setInputText(std::u16string_view text) override;
    void focusInput() override;
    void setGenerateCaption(std::u16string_view caption) override;
    void setPanelCaption(Panel panel, std::u16string_view caption) override;
    std::u16string caption() const override;
    void showWarning(const std::string& title, const std::string& text) override;
    void useFont(std::shared_ptr<const ImageFont> font) override;
    void trayShowInfo(std::u16string_view info) override;
    void drawShape(const Generator& generator) override;
    void colourPreview(const Generator& generator) override;

    void buildControls();
    void buildMenu();
    // Puts the whole of a text that start-up gave the input box, of which
    // it holds only the end (see setInputText), into it.
    void takeHeldInput();
    // Adjust as the widgets show it: panels' Tops and visibility, then the
    // window's outer height.
    void applyLayout();
    void setOuterHeight(int twips);

    Form1Services m_services;
    WindowState m_state;
    std::unique_ptr<Generator> m_generator;
    bool m_shownOnce = false;

    QGroupBox* m_frame2 = nullptr;
    QLineEdit* m_text1 = nullptr;
    QPushButton* m_command1 = nullptr;
    std::array<QGroupBox*, 4> m_frame3 {};
    // Text2(0..2), the boxes of the three text panels.
    std::array<OutputBox*, 3> m_text2 {};
    std::array<QPushButton*, 3> m_command2 {};
    // The preview's scroll bar, hidden until the preview shows more than
    // seven characters.
    QScrollBar* m_hScroll1 = nullptr;
    // The dot grid over Frame3(0), with HScroll1 and presses on the panels.
    PreviewPanel* m_preview = nullptr;
    OutputBox& box(Panel panel) const;

    // Start-up's long input text while Text1 holds only its end.
    std::optional<QString> m_heldInput;
    bool m_painted = false; // the input box, and so the window, has been painted

    QMenu* m_mnuTray = nullptr;
    std::array<QAction*, 4> m_mnuTrayToggle {}; // PreView, NeiMa, 240128, 12864
    QAction* m_mnuTrayRestore = nullptr;
    QAction* m_mnuTrayExport = nullptr;
    std::shared_ptr<const ImageFont> m_font;
    ExportDialog* m_export = nullptr;
    PictureDialog* m_picture = nullptr;
    // The notification-area icon and the window's shown and hidden states.
    WindowTray* m_tray = nullptr;
};

} // namespace quorvel
