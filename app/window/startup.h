// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/window/generator.h"
#include "glyph/font/fontfile.h"
#include "glyph/font/imagefont.h"
#include "glyph/write/format.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace quorvel {

// What start-up and the generate command need of the main window. The window
// implements it with its widgets; tests implement it with a recording fake.
class FormView {
public:
    // The output box of a text panel; the text in UTF-8.
    virtual void setOutputText(Panel panel, std::string text) = 0;
    virtual std::u16string inputText() const = 0;
    virtual void setInputText(std::u16string_view text) = 0;
    virtual void focusInput() = 0;
    virtual void setGenerateCaption(std::u16string_view caption) = 0;
    virtual void setPanelCaption(Panel panel, std::u16string_view caption) = 0;
    virtual std::u16string caption() const = 0;

    // A modal warning (exclamation icon, OK); texts in UTF-8.
    virtual void showWarning(const std::string& title, const std::string& text) = 0;
    // The loaded font, a windowFontShape image: the window keeps its
    // generator from here on.
    virtual void useFont(std::shared_ptr<const ImageFont> font) = 0;
    virtual void generate() = 0;
    virtual void trayShowInfo(std::u16string_view info) = 0;

    // The preview's two stages: its grid after the selection, its colours
    // once the glyph data is there.
    virtual void drawShape(const Generator& generator) = 0;
    virtual void colourPreview(const Generator& generator) = 0;

protected:
    ~FormView() = default;
};

// Reads the window's font, through the one image loader: a file of the
// window's shape's length, or why not.
ImageLoad loadWindowFont(const std::filesystem::path& path);

// The warning box of a window's font that cannot be read: its title, and its
// text (UTF-8, lines joined by CR LF), which after the request to put the
// file in place says what is wrong with the one there.
std::string fontWarningTitle();
std::string fontWarningText(const FontFileError& error);

// The start-up text for the notification balloon: "软件[" caption "]已运行!".
std::u16string startupInfo(std::u16string_view caption);

// The window's Load: the font (or the warning, returning false with nothing
// else done), the emptied boxes, the captions, the command line's text with
// the generate command, and last the notification icon's balloon.
bool startUp(FormView& view, const std::filesystem::path& fontPath, std::u16string_view arguments);
// The same on the window's font as loadWindowFont read it, for a window
// that reads it before it makes its controls.
bool startUp(FormView& view, ImageLoad font, std::u16string_view arguments);

// The notice for input with more double-byte characters than the command
// takes: how many were converted and how many were left out (UTF-8).
std::string droppedNotice(std::size_t dropped);

// The generate command on the input box's current text. Input beyond the
// largest count is cut there, and the window says so in a warning.
void generateCommand(Generator& generator, FormView& view);

} // namespace quorvel
