// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/export/exportchoices.h"
#include "app/export/exportjob.h"
#include "app/window/generator.h"
#include "app/window/preview.h"
#include "app/window/startup.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::web {

// The page's export: the export dialog's choices, with the panel and the
// text encoding (choices.format.panel and .encoding), which the page offers
// beside them. The fonts are the page's (Session::exportRequest).
struct PageExport {
    ExportChoices choices;
};

// What a font the user gives is used for.
enum class FontUse {
    None,
    HalfWidthExport, // an ASCII image: the export's half-width glyphs
    ExportOnly, // another font image: the export's glyphs
    Everything, // the window's kind: the panels, the preview and the export
    Drawn, // a font drawn at the chosen size (TrueType, OpenType, BDF, PCF, .hex): the export's glyphs
};

// The page's main window without widgets: the window's own start-up and
// generate command run on it, and the page's worker reads the results from
// here. Font files live in the module's in-memory file system, so that they
// are read by the same loader as on the desktop.
class Session final : public FormView {
public:
    // Fonts are put in fontDirectory (in the module's file system, "/fonts"),
    // each file under its own name.
    explicit Session(std::filesystem::path fontDirectory = "/fonts");

    // The path a file of this name is kept at, its folder made; "" when the
    // name is not a plain file name. The worker writes a large font there
    // itself, handing the file system its bytes without a copy.
    std::string filePath(const std::string& name) const;
    // Writes a font file's bytes into the file system; its path, or "" when the
    // name is not a plain file name or the file cannot be written.
    std::string putFile(const std::string& name, const std::string& bytes);

    // The window's start-up with the font at path and the address's text.
    // False, with the warning kept, when the font cannot be loaded.
    bool start(const std::string& fontPath, const std::u16string& text);
    // Takes another font for what follows: the window's kind (16 x 16 GBK)
    // for the panels, the preview and the export, an ASCII image for the
    // export's half-width glyphs, any other font image for the export's
    // glyphs. FontUse::None, with the fonts in use unchanged and refusal()
    // saying why, when the file is no font image.
    FontUse switchFont(const std::string& fontPath);
    // Why the last font was refused, in one line of Chinese that names the file.
    const std::string& refusal() const { return m_refusal; }
    // Why a file of this many bytes that does not begin as a font to draw
    // cannot be a font, as switchFont would say; "" when it might be one (an
    // image has its length, or it is empty). The page refuses such a file
    // before reading it, however large.
    static std::string lengthRefusal(const std::string& name, double length);
    // The generate command on the input.
    void generate(const std::u16string& input);

    // The export's run of the one job on the input: the page's choices with
    // the page's fonts (the user's export font as an image, the window's font
    // as loaded), as the export dialog runs it.
    ExportRequest exportRequest(const PageExport& page, std::u16string input) const;
    ExportResult runExport(const PageExport& page, std::u16string input) const;

    // The quorvel-cli arguments that ask for the same output, shown beside
    // it (the page runs the job, not these).
    std::vector<std::string> exportArguments(const PageExport& page) const;

    bool hasFont() const { return m_generator != nullptr; }
    // The file of the font in use.
    const std::string& fontPath() const { return m_fontPath; }
    // What the last command left in the input box (it may empty it).
    const std::u16string& input() const { return m_input; }
    // True when the last command gave the input box the keyboard focus.
    bool inputFocused() const { return m_focused; }
    // The UTF-8 text of output box 0 (code list), 1 (horizontal bytes) or 2 (vertical bytes).
    const std::string& box(int i) const { return m_boxes.at(static_cast<std::size_t>(i)); }
    // The last warning (title, text), taken once.
    std::optional<std::array<std::string, 2>> takeWarning();

    // The preview as the page paints it: per shown dot its left, top, width
    // and height in twips and its back colour (0x00BBGGRR), in drawing order.
    const std::vector<float>& previewDots();
    bool scrollTo(int position) { return m_preview.scrollTo(position); }
    bool press(float x, float y) { return m_preview.press(x, y); }
    const PreviewScroll& scroll() const { return m_preview.scroll(); }

    // FormView
    void setOutputText(Panel panel, std::string text) override;
    std::u16string inputText() const override { return m_input; }
    void setInputText(std::u16string_view text) override { m_input = text; }
    void focusInput() override { m_focused = true; }
    void setGenerateCaption(std::u16string_view) override { }
    void setPanelCaption(Panel, std::u16string_view) override { }
    std::u16string caption() const override;
    void showWarning(const std::string& title, const std::string& text) override;
    void useFont(std::shared_ptr<const ImageFont> font) override;
    void generate() override;
    void trayShowInfo(std::u16string_view) override { }
    void drawShape(const Generator& generator) override;
    void colourPreview(const Generator& generator) override;

private:
    std::filesystem::path m_fontDirectory;
    // The choices of the export with the page's fonts in them.
    ExportChoices exportChoices(const PageExport& page) const;
    std::filesystem::path halfWidthFont() const;

    std::unique_ptr<Generator> m_generator;
    std::shared_ptr<const ImageFont> m_font; // the window's kind, as the generator has it
    std::string m_fontPath;
    std::string m_exportFontPath; // a font for the export alone, when not empty
    bool m_exportFontDrawn = false; // drawn at the choices' size and face, not an image
    std::string m_halfWidthFontPath; // the export's ASCII image, when not the page's ASC16
    Preview m_preview;
    std::u16string m_input;
    bool m_focused = false;
    std::array<std::string, 3> m_boxes;
    std::optional<std::array<std::string, 2>> m_warning;
    std::string m_refusal;
    std::vector<float> m_dots;
};

} // namespace quorvel::web
