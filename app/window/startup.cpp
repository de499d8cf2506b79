// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/startup.h"

#include "app/window/formlayout.h"
#include "app/window/windowstate.h"
#include "glyph/text/textunits.h"

namespace quorvel {
namespace {

// "HZK16.GBK (748 KB (766,080 字节))": the file and its length, in the
// window's warning.
std::string fontFileDescription()
{
    const std::uint64_t bytes = kWindowFontShape.fileBytes();
    return std::string(kFontFileName) + " (" + std::to_string(bytes / 1024) + " KB (" + text::grouped(bytes)
        + " 字节))";
}

} // namespace

ImageLoad loadWindowFont(const std::filesystem::path& path)
{
    static constexpr ImageKind kKinds[] = { kWindowFontShape.kind };
    return loadImageFont(path, kWindowFontShape.size, kKinds);
}

std::string fontWarningTitle()
{
    return fontFileDescription() + "未找到!!  - -!";
}

std::string fontWarningText(const FontFileError& error)
{
    std::string t = "\r\n请将汉字库文件" + fontFileDescription() + "放入当前目录中!";
    switch (error.failure) {
    case FontFileFailure::WrongLength:
        t += "\r\n现有文件的长度是 " + text::grouped(error.length) + " 字节,不是 "
            + text::grouped(kWindowFontShape.fileBytes()) + " 字节。";
        break;
    case FontFileFailure::NotAFile:
        t += std::string("\r\n现有的 ") + kFontFileName + " 不是一个文件(例如是一个目录)。";
        break;
    case FontFileFailure::Unreadable:
        t += "\r\n现有文件无法读取: " + error.reason;
        break;
    case FontFileFailure::Missing:
        break;
    }
    return t;
}

std::u16string startupInfo(std::u16string_view caption)
{
    std::u16string info(u"软件[");
    info += caption;
    info += u"]已运行!";
    return info;
}

bool startUp(FormView& view, const std::filesystem::path& fontPath, std::u16string_view arguments)
{
    return startUp(view, loadWindowFont(fontPath), arguments);
}

bool startUp(FormView& view, ImageLoad load, std::u16string_view arguments)
{
    if (!load.ok()) {
        view.showWarning(fontWarningTitle(), fontWarningText(*load.error));
        return false;
    }
    view.useFont(std::move(load.font));

    for (Panel panel : kTextPanels)
        view.setOutputText(panel, {});
    view.setGenerateCaption(form::kGenerateCaption);
    for (Panel panel : kPanels)
        view.setPanelCaption(panel, form::control(form::panelName(panel)).value().caption);

    if (!arguments.empty()) {
        view.setInputText(arguments);
        view.generate();
    }

    view.trayShowInfo(startupInfo(view.caption()));
    return true;
}

std::string droppedNotice(std::size_t dropped)
{
    return "只转换了前 " + text::grouped(Generator::kMaxCount) + " 个汉字,其余 " + text::grouped(dropped)
        + " 个没有转换。";
}

void generateCommand(Generator& generator, FormView& view)
{
    const std::u16string input = view.inputText();
    generator.saveChinese(input);
    if (generator.chineseCount() != 0) {
        view.drawShape(generator);
        generator.chinese2HData();
        view.setOutputText(Panel::Horizontal, generator.printHData());
        view.colourPreview(generator);
        view.setOutputText(Panel::Vertical, generator.printVH());
        view.setOutputText(Panel::Codes, generator.getNeiMa());
        if (generator.droppedCount() != 0)
            view.showWarning(text::toUtf8(view.caption()), droppedNotice(generator.droppedCount()));
        return;
    }
    view.setOutputText(Panel::Horizontal, {});
    view.setOutputText(Panel::Vertical, {});
    if (emptySelectionAction(input) == EmptySelection::ClearInput)
        view.setInputText({});
    else
        view.focusInput();
}

} // namespace quorvel
