// SPDX-License-Identifier: GPL-3.0-or-later
#include "session.h"

#include "app/font/fontsource.h"
#include "app/window/formlayout.h"
#include "glyph/font/fontfile.h"
#include "platform/atomicfile.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace quorvel::web {

Session::Session(std::filesystem::path fontDirectory)
    : m_fontDirectory(std::move(fontDirectory))
{
}

std::string Session::putFile(const std::string& name, const std::string& bytes)
{
    const std::filesystem::path file(name);
    // Only a plain name: the page never writes outside the font folder.
    if (name.empty() || file.has_parent_path() || name == "." || name == "..")
        return {};
    std::error_code ec;
    std::filesystem::create_directories(m_fontDirectory, ec);
    const std::filesystem::path path = m_fontDirectory / file;
    if (!writeFileAtomically(path, std::string_view(bytes)).ok())
        return {};
    return path.string();
}

bool Session::start(const std::string& fontPath, const std::u16string& text)
{
    m_focused = false;
    if (!startUp(*this, fontPath, text))
        return false;
    m_fontPath = fontPath;
    return true;
}

FontUse Session::switchFont(const std::string& fontPath)
{
    // The window's own font (16 x 16 GBK) serves the panels and the export alike.
    const FontLoad font = loadFont(fontPath);
    if (font.ok()) {
        useFont(font.font);
        m_fontPath = fontPath;
        m_exportFontPath.clear();
        return FontUse::Everything;
    }
    // Any other font image serves the export, as it does quorvel-cli.
    FontRequest request;
    request.path = fontPath;
    const FontOpen image = openGlyphFont(request);
    if (image.ok() && !image.rendered) {
        m_exportFontPath = fontPath;
        return FontUse::ExportOnly;
    }
    request.halfWidth = true;
    if (const FontOpen ascii = openGlyphFont(request); ascii.ok() && !ascii.rendered) {
        m_halfWidthFontPath = fontPath;
        return FontUse::HalfWidthExport;
    }
    // The command line's words for what is wrong with the file.
    const std::string name = std::filesystem::path(fontPath).filename().string();
    showWarning(
        name, "无法把 " + name + " 用作字库:\n" + (image.message.empty() ? font.text() : image.message));
    return FontUse::None;
}

std::vector<std::string> Session::exportArguments(const PageExport& page) const
{
    ExportChoices choices = page.choices;
    // Half-width glyphs come from the page's ASCII image, the others from the
    // user's export font where there is one.
    if (!m_exportFontPath.empty() && !choices.selection.halfWidth) {
        choices.fontSource = FontSource::Image;
        choices.fontPath = m_exportFontPath;
    }
    const std::filesystem::path half = m_halfWidthFontPath.empty()
        ? m_fontDirectory / "ASC16"
        : std::filesystem::path(m_halfWidthFontPath);
    std::vector<std::string> args = cliArguments(choices, { m_fontPath, half });
    const FormatInfo& info = formatInfo(choices.format.format);
    if (info.usesPanel && page.panel)
        args.insert(args.end(), { "--panel", std::string(panelName(*page.panel)) });
    if (!info.binary && page.encoding == TextEncoding::Gbk)
        args.insert(args.end(), { "--encoding", "gbk" });
    return args;
}

cli::Outcome Session::runCommandLine(const std::vector<std::string>& args, const std::string& input) const
{
    cli::Environment env;
    env.defaultFont = m_exportFontPath.empty() ? m_fontPath : m_exportFontPath;
    env.fontPlaces = { env.defaultFont };
    env.defaultHalfWidthFont = m_fontDirectory / "ASC16";
    env.halfWidthFontPlaces = { env.defaultHalfWidthFont };
    env.openFont = [](const FontRequest& request) { return openGlyphFont(request); };
    env.readInput = [&input](std::string&) { return input; };
    // The page names no files of its own; these serve the command line's rules alone.
    env.readFile = [](const std::filesystem::path& path, std::string& error) {
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in && !in.eof())
            error = "cannot read " + path.string();
        return bytes;
    };
    env.writeFile = [](const std::filesystem::path& path, std::string_view bytes, std::string& error) {
        const WriteResult w = writeFileAtomically(path, bytes);
        error = w.error;
        return w.ok();
    };
    env.pathFromArgument = [](const std::string& a) { return std::filesystem::path(a); };
    return cli::execute(cli::parseOptions(args), env);
}

void Session::generate(const std::u16string& input)
{
    m_input = input;
    m_focused = false;
    generate();
}

std::optional<std::array<std::string, 2>> Session::takeWarning()
{
    auto w = std::move(m_warning);
    m_warning.reset();
    return w;
}

const std::vector<float>& Session::previewDots()
{
    m_dots.clear();
    for (const Dot& d : m_preview.grid().dots()) {
        if (!d.visible)
            continue;
        m_dots.insert(m_dots.end(), { d.left, d.top, d.width, d.height, static_cast<float>(d.backColor) });
    }
    return m_dots;
}

void Session::setOutputText(Panel panel, std::string text)
{
    // Boxes 0, 1 and 2 hold the panels that follow the preview.
    m_boxes.at(static_cast<std::size_t>(panel) - static_cast<std::size_t>(Panel::Codes)) = std::move(text);
}

std::u16string Session::caption() const
{
    return std::u16string(form::kCaption);
}

void Session::showWarning(const std::string& title, const std::string& text)
{
    m_warning = std::array<std::string, 2> { title, text };
}

void Session::useFont(std::shared_ptr<const FontData> font)
{
    m_generator = std::make_unique<Generator>(std::move(font));
}

void Session::generate()
{
    if (m_generator)
        generateCommand(*m_generator, *this);
}

void Session::drawShape(const Generator& generator)
{
    m_preview.drawShape(generator.chineseCount(), generator.hData());
}

void Session::colourPreview(const Generator& generator)
{
    m_preview.colorGlyphs(generator.hData());
}

} // namespace quorvel::web
