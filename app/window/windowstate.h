// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/write/format.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// What the main window shows as numbers and texts, apart from the widgets:
// which panels are shown, their Tops, the window's outer height after a
// restack, the toggle captions and the input box's select-all-once flag.
class WindowState {
public:
    // The window's outer height is the bottom of the last shown panel plus
    // this margin (45) and the title bar and borders (405).
    static constexpr int kOuterAllowance = 405;
    static constexpr int kGap = 45;

    WindowState();

    bool panelShown(Panel panel) const { return m_shown.at(panelIndex(panel)); }
    std::int16_t panelTop(Panel panel) const { return m_top.at(panelIndex(panel)); }
    // Twips; std::nullopt until the first restack (the window keeps its
    // designed client height until then).
    std::optional<std::int16_t> outerHeight() const { return m_outerHeight; }

    // The toggle item's label and caption: "√" or U+3000, then the label.
    static std::u16string_view label(Panel panel);
    std::u16string toggleCaption(Panel panel) const;

    // A panel toggle: flips the panel, then restacks (Adjust).
    void toggle(Panel panel);
    // Adjust: the shown panels under the input frame, 45 apart, and the
    // outer height fitted to the last of them.
    void adjust();

    // A mouse click in the input box: true when the whole text is to be
    // selected (the first click since the box last lost the focus).
    bool inputClicked();
    void inputLostFocus() { m_inputSelected = false; }
    bool inputSelected() const { return m_inputSelected; }

private:
    std::array<bool, kPanels.size()> m_shown {};
    std::array<std::int16_t, kPanels.size()> m_top {};
    std::optional<std::int16_t> m_outerHeight;
    bool m_inputSelected = false;
};

// What the generate command does to the input box when it selected nothing.
enum class EmptySelection {
    ClearInput, // the box held only characters that are not selected
    FocusInput, // the box was already empty
};

EmptySelection emptySelectionAction(std::u16string_view input);

} // namespace quorvel
