// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fontcachewarmup.h"

#include <system_error>

#ifdef QUORVEL_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace quorvel::platform {

FontCacheWarmUp::FontCacheWarmUp()
{
#ifdef QUORVEL_FONTCONFIG
    try {
        // FcInit makes the loaded configuration the current one, the one the
        // toolkit's own FcInit then finds in place.
        m_thread = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to spare: the toolkit loads the caches itself, as it
        // would without this.
    }
#endif
}

FontCacheWarmUp::~FontCacheWarmUp()
{
    wait();
}

void FontCacheWarmUp::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace quorvel::platform
