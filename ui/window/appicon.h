// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

namespace quorvel {

// The window's icon, also the notification-area icon: a 32 x 32 picture of a
// small LCD module showing a 16 x 16 dot character, in a 16-colour palette.
QIcon appIcon();

} // namespace quorvel
