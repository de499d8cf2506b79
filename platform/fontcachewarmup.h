// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <thread>

namespace quorvel::platform {

// Loads the system's font configuration and its caches of the installed
// fonts (fontconfig's, where the program uses it) on a thread of its own.
// The toolkit loads them on its main thread when it first looks up a font,
// which takes several milliseconds of a window's start; begun before the
// toolkit connects to the display, the load is done by the time the window
// is built, and the toolkit finds it made. Nothing to do elsewhere.
class FontCacheWarmUp {
public:
    FontCacheWarmUp();
    ~FontCacheWarmUp();
    FontCacheWarmUp(const FontCacheWarmUp&) = delete;
    FontCacheWarmUp& operator=(const FontCacheWarmUp&) = delete;

    // Returns once the load is done: before anything else asks for a font,
    // so that the two never load the caches twice over.
    void wait();

private:
    std::thread m_thread;
};

} // namespace quorvel::platform
