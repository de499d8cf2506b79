// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/startup.h"

#include "app/window/formlayout.h"
#include "app/window/windowstate.h"
#include "glyph/text/textunits.h"

namespace quorvel {

std::u16string startupInfo(std::u16string_view caption)
{
    std::u16string info(u"软件[");
    info += caption;
    info += u"]已运行!";
    return info;
}

bool startUp(FormView& view, const std::filesystem::path& fontPath, std::u16string_view arguments)
{
    FontLoad load = loadFont(fontPath);
    if (!load.ok()) {
        view.showWarning(load.title(), load.text());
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
