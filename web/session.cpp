// SPDX-License-Identifier: GPL-3.0-or-later
#include "session.h"

#include "app/formlayout.h"
#include "glyph/fontfile.h"
#include "platform/atomicfile.h"

#include <filesystem>

namespace quorvel::web {

std::string Session::putFile(const std::string& name, const std::string& bytes)
{
    const std::filesystem::path file(name);
    // Only a plain name: the page never writes outside the font folder.
    if (name.empty() || file.has_parent_path() || name == "." || name == "..")
        return {};
    std::error_code ec;
    std::filesystem::create_directories(kFontDirectory, ec);
    const std::filesystem::path path = std::filesystem::path(kFontDirectory) / file;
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

bool Session::switchFont(const std::string& fontPath)
{
    const FontLoad font = loadFont(fontPath);
    if (!font.ok()) {
        showWarning(font.title(), font.text());
        return false;
    }
    useFont(font.font);
    m_fontPath = fontPath;
    return true;
}

cli::Outcome Session::runCommandLine(const std::vector<std::string>& args, const std::string& input) const
{
    cli::Environment env;
    env.defaultFont = m_fontPath;
    env.loadFont = [](const std::filesystem::path& path) { return loadFont(path); };
    env.readInput = [&input](std::string&) { return input; };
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

void Session::setOutputText(int box, std::u16string text)
{
    m_boxes.at(static_cast<std::size_t>(box)) = std::move(text);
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
