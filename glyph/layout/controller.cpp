// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/layout/controller.h"

#include <stdexcept>

namespace quorvel {
namespace {

using C = Controller;
// Page controllers keep 8 rows a byte, the top one in bit 0, one byte a
// column; ST7920 and T6963C keep rows of bytes, the leftmost dot in bit 7.
// clang-format off
constexpr ControllerInfo kControllers[] = {
    { C::Ssd1306, "ssd1306", Scan::Pages, BitOrder::Lsb },
    { C::Ssd1309, "ssd1309", Scan::Pages, BitOrder::Lsb },
    { C::Sh1106,  "sh1106",  Scan::Pages, BitOrder::Lsb },
    { C::St7565,  "st7565",  Scan::Pages, BitOrder::Lsb },
    { C::St7567,  "st7567",  Scan::Pages, BitOrder::Lsb },
    { C::Uc1701,  "uc1701",  Scan::Pages, BitOrder::Lsb },
    { C::Ks0108,  "ks0108",  Scan::Pages, BitOrder::Lsb },
    { C::Pcd8544, "pcd8544", Scan::Pages, BitOrder::Lsb },
    { C::St7920,  "st7920",  Scan::Rows,  BitOrder::Msb },
    { C::T6963c,  "t6963c",  Scan::Rows,  BitOrder::Msb },
};
// clang-format on

} // namespace

std::span<const ControllerInfo> controllerTable()
{
    return kControllers;
}

const ControllerInfo& controllerInfo(Controller controller)
{
    for (const ControllerInfo& c : kControllers)
        if (c.controller == controller)
            return c;
    throw std::invalid_argument("controllerInfo: not a controller");
}

std::string_view controllerName(Controller controller)
{
    return controllerInfo(controller).name;
}

std::optional<Controller> controllerNamed(std::string_view name)
{
    for (const ControllerInfo& c : kControllers)
        if (c.name == name)
            return c.controller;
    return std::nullopt;
}

Layout controllerLayout(Controller controller)
{
    const ControllerInfo& c = controllerInfo(controller);
    return { c.scan, c.bitOrder, false };
}

} // namespace quorvel
