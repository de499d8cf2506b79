// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontwarmup.h"

#ifdef QUORVEL_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace quorvel::platform {

FontWarmUp::FontWarmUp()
{
#ifdef QUORVEL_FONTCONFIG
    // fontconfig installs the configuration it loads only if none is there
    // yet, so the toolkit's own call either finds this one or, should it come
    // first, makes its own: never a half-made one.
    m_thread = std::thread([] { FcInit(); });
#endif
}

void FontWarmUp::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace quorvel::platform
