// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/formlayout.h"

namespace quorvel::form {

std::optional<Control> control(std::string_view name)
{
    for (const Control& c : kControls)
        if (c.name == name)
            return c;
    return std::nullopt;
}

std::string_view panelName(Panel panel)
{
    static constexpr std::array<std::string_view, 4> names { "Frame3(0)", "Frame3(1)", "Frame3(2)",
        "Frame3(3)" };
    return names.at(panelIndex(panel));
}

} // namespace quorvel::form
