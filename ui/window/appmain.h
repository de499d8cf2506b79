// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class QWidget;

namespace quorvel {

// The window program from its arguments to its end. shown, when given, is
// called with the main window once it has been shown, before the event loop
// runs: benchmarks use it to watch the window's first paint.
int runWindow(int argc, char** argv, const std::function<void(QWidget&)>& shown = {});

} // namespace quorvel
