// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <thread>

namespace quorvel::platform {

// Reads the system's font configuration (fontconfig's files and caches, the
// slowest single step of a window's start) on a helper thread, while the
// program connects to the display; the toolkit's first font then finds it
// loaded. Does nothing where fonts are not configured by fontconfig.
class FontWarmUp {
public:
    FontWarmUp();
    // Waits for the helper to finish, if it has not yet.
    ~FontWarmUp() { wait(); }
    // Waits for it: called before the first font is needed, so that the
    // toolkit never reads the configuration a second time meanwhile.
    void wait();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

private:
    std::thread m_thread;
};

} // namespace quorvel::platform
