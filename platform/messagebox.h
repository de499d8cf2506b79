// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

namespace quorvel::platform {

enum class MessageIcon {
    Warning, // the exclamation mark
    Information, // the "i"
};

// A modal message box with a single OK button. An empty title shows the
// application's title.
void messageBox(QWidget* parent, const QString& text, MessageIcon icon, const QString& title = {});

} // namespace quorvel::platform
