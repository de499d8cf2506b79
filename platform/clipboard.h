// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace quorvel::platform {

// Empties the clipboard, then puts the text on it as plain text. An empty
// text leaves the clipboard empty.
void copyText(const QString& text);

} // namespace quorvel::platform
