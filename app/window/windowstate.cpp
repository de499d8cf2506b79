// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/windowstate.h"

#include "app/window/formlayout.h"

namespace quorvel {
namespace {

constexpr std::array<std::u16string_view, kPanels.size()> kLabels { u"预　览", u"内　码", u"240X128",
    u"128X64" };

// Sums of twips are held in 16 bits, as the window's layout figures are.
std::int16_t sum16(int a, int b, int c = 0)
{
    return static_cast<std::int16_t>(a + b + c);
}

} // namespace

WindowState::WindowState()
{
    for (Panel p : kPanels) {
        const auto c = form::control(form::panelName(p));
        const auto k = panelIndex(p);
        m_shown[k] = c->shownAtStart;
        m_top[k] = static_cast<std::int16_t>(c->top);
    }
}

std::u16string_view WindowState::label(Panel panel)
{
    return kLabels.at(panelIndex(panel));
}

std::u16string WindowState::toggleCaption(Panel panel) const
{
    std::u16string caption(panelShown(panel) ? u"√" : u"\u3000");
    caption += label(panel);
    return caption;
}

void WindowState::toggle(Panel panel)
{
    auto& shown = m_shown.at(panelIndex(panel));
    shown = !shown;
    adjust();
}

void WindowState::adjust()
{
    const auto input = form::control("Frame2");
    std::int16_t y = sum16(input->top, input->height, kGap);
    for (Panel p : kPanels) {
        const auto k = panelIndex(p);
        if (!m_shown[k])
            continue;
        m_top[k] = y;
        y = sum16(m_top[k], form::control(form::panelName(p))->height, kGap);
    }
    m_outerHeight = sum16(y, kOuterAllowance);
}

bool WindowState::inputClicked()
{
    const bool selectAll = !m_inputSelected;
    m_inputSelected = true;
    return selectAll;
}

EmptySelection emptySelectionAction(std::u16string_view input)
{
    return input.empty() ? EmptySelection::FocusInput : EmptySelection::ClearInput;
}

} // namespace quorvel
