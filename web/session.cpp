// SPDX-License-Identifier: GPL-3.0-or-later
#include "session.h"

#include "app/font/fontsource.h"
#include "app/window/formlayout.h"
#include "glyph/font/fontfile.h"
#include "glyph/font/imagefont.h"
#include "glyph/font/imagekind.h"
#include "glyph/text/textunits.h"
#include "platform/atomicfile.h"

#include <filesystem>

namespace quorvel::web {

Session::Session(std::filesystem::path fontDirectory)
    : m_fontDirectory(std::move(fontDirectory))
{
}

std::string Session::filePath(const std::string& name) const
{
    const std::filesystem::path file(name);
    // Only a plain name: the page never writes outside the font folder.
    if (name.empty() || file.has_parent_path() || name == "." || name == "..")
        return {};
    std::error_code ec;
    std::filesystem::create_directories(m_fontDirectory, ec);
    return (m_fontDirectory / file).string();
}

std::string Session::putFile(const std::string& name, const std::string& bytes)
{
    const std::string path = filePath(name);
    if (path.empty() || !writeFileAtomically(path, std::string_view(bytes)).ok())
        return {};
    return path;
}

bool Session::start(const std::string& fontPath, const std::u16string& text)
{
    m_focused = false;
    if (!startUp(*this, fontPath, text))
        return false;
    m_fontPath = fontPath;
    return true;
}

namespace {

// Why a font file cannot be opened, in the page's words.
std::string fontProblem(const FontOpen& open, int face)
{
    if (open.fileError) {
        switch (open.fileError->failure) {
        case FontFileFailure::Missing:
            return "没有这个文件, 或者文件是空的";
        case FontFileFailure::WrongLength:
            return "长度 " + text::grouped(open.fileError->length)
                + " 字节不是任何字库图像的长度, 也不是字体文件";
        case FontFileFailure::NotAFile:
        case FontFileFailure::Unreadable:
            return "无法读取";
        }
    }
    if (face != 0)
        return "这个文件里没有第 " + std::to_string(face) + " 号字体 (字体序号从 0 起)";
    return "不是字库图像, 也不是可用的字体文件";
}

std::string refusalOf(const std::string& name, const FontOpen& open)
{
    return "无法把 " + name + " 用作字库: " + fontProblem(open, 0);
}

} // namespace

std::string Session::lengthRefusal(const std::string& name, double length)
{
    const auto bytes = static_cast<std::uint64_t>(length);
    if (bytes == 0 || !shapesOfLength(bytes).empty())
        return {};
    FontOpen open;
    open.fileError = FontFileError { FontFileFailure::WrongLength, {}, name, bytes };
    return refusalOf(name, open);
}

FontUse Session::switchFont(const std::string& fontPath)
{
    m_refusal.clear();
    // One open of the file tells what it is: its content, then its length.
    // An ASCII image's length asks for its half-width glyphs.
    FontFile file(fontPath);
    FontRequest request;
    request.path = fontPath;
    if (!file.error())
        for (const ImageShape& shape : shapesOfLength(file.length()))
            request.halfWidth = request.halfWidth || shape.kind == ImageKind::Ascii;
    FontOpen font = openGlyphFontFrom(file, request);
    // A font drawn on demand that happens to be as long as an ASCII image
    // draws full-width glyphs, as the export asks of it.
    if (font.rendered && request.halfWidth) {
        request.halfWidth = false;
        font = openGlyphFont(request);
    }
    if (font.ok()) {
        if (!font.rendered) {
            if (request.halfWidth) {
                m_halfWidthFontPath = fontPath;
                return FontUse::HalfWidthExport;
            }
            // The window's own kind serves the panels and the export alike.
            const auto image = std::dynamic_pointer_cast<const ImageFont>(font.font);
            if (image && image->shape() == kWindowFontShape) {
                useFont(image);
                m_fontPath = fontPath;
                m_exportFontPath.clear();
                m_exportFontDrawn = false;
                return FontUse::Everything;
            }
        }
        // Any other font image, or a font this build draws, serves the
        // export, as it does quorvel-cli.
        m_exportFontPath = fontPath;
        m_exportFontDrawn = font.rendered != nullptr;
        return m_exportFontDrawn ? FontUse::Drawn : FontUse::ExportOnly;
    }
    m_refusal = refusalOf(std::filesystem::path(fontPath).filename().string(), font);
    return FontUse::None;
}

ExportChoices Session::exportChoices(const PageExport& page) const
{
    ExportChoices choices = page.choices;
    FormatOptions& f = choices.format;
    const FormatInfo& info = formatInfo(f.format);
    if (!info.usesPanel)
        f.panel.reset();
    if (info.binary)
        f.encoding = TextEncoding::Utf8;
    // A drawn font draws every glyph at the chosen size; otherwise half-width
    // glyphs come from the page's ASCII image, the others from the user's
    // export image where there is one, else from the window's font.
    if (m_exportFontDrawn && !m_exportFontPath.empty()) {
        choices.fontSource = FontSource::File;
        choices.fontPath = m_exportFontPath;
    } else if (!m_exportFontPath.empty() && !choices.selection.halfWidth) {
        choices.fontSource = FontSource::Image;
        choices.fontPath = m_exportFontPath;
    } else {
        choices.fontSource = FontSource::Window;
        choices.fontPath.clear();
    }
    return choices;
}

std::filesystem::path Session::halfWidthFont() const
{
    return m_halfWidthFontPath.empty() ? m_fontDirectory / "ASC16"
                                       : std::filesystem::path(m_halfWidthFontPath);
}

ExportRequest Session::exportRequest(const PageExport& page, std::u16string input) const
{
    ExportRequest request;
    request.choices = exportChoices(page);
    request.text = std::move(input);
    request.windowFont = m_font;
    request.windowHalfFont = halfWidthFont();
    return request;
}

ExportResult Session::runExport(const PageExport& page, std::u16string input) const
{
    const ExportRequest request = exportRequest(page, std::move(input));
    ExportResult r = quorvel::runExport(request);
    // The job's reason is the command line's English: the page says it in
    // Chinese, naming the file (opened again, since the job has closed it).
    if (r.fontFailed) {
        const FontRequest font = job::fontRequest(jobRequest(request));
        const FontOpen open = openGlyphFont(font);
        const std::string name = font.path.filename().string();
        r.error = text::fromUtf8(open.ok() ? name + " 已损坏: 有字形画不出来, 或者没有一个字形有点"
                                           : "无法用 " + name + " 导出: " + fontProblem(open, font.face))
                      .text;
    }
    return r;
}

std::vector<std::string> Session::exportArguments(const PageExport& page) const
{
    const ExportChoices choices = exportChoices(page);
    std::vector<std::string> args = cliArguments(choices, { m_fontPath, halfWidthFont() });
    if (choices.format.panel)
        args.insert(args.end(), { "--panel", std::string(panelName(*choices.format.panel)) });
    if (choices.format.encoding == TextEncoding::Gbk)
        args.insert(args.end(), { "--encoding", "gbk" });
    return args;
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

void Session::useFont(std::shared_ptr<const ImageFont> font)
{
    m_font = font;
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
