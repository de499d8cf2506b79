// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/layout/layout.h"

#include <optional>
#include <span>
#include <string_view>

namespace quorvel {

/// Display controllers whose memory a glyph can be copied into as it stands.
enum class Controller { Ssd1306, Ssd1309, Sh1106, St7565, St7567, Uc1701, Ks0108, Pcd8544, St7920, T6963c };

/// What a controller's display memory holds: its scan and bit order.
struct ControllerInfo {
    Controller controller;
    std::string_view name; ///< on the command line, lower case: "ssd1306"
    Scan scan;
    BitOrder bitOrder;
};

/// Every controller, in the order --help lists them.
std::span<const ControllerInfo> controllerTable();
/// The row of a controller.
const ControllerInfo& controllerInfo(Controller controller);
/// The controller's name.
std::string_view controllerName(Controller controller);
/// The controller of a lower-case name, or nothing.
std::optional<Controller> controllerNamed(std::string_view name);
/// The layout a controller's memory uses (never inverted).
Layout controllerLayout(Controller controller);

} // namespace quorvel
