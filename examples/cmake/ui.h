// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef UI_H
#define UI_H

#define UI_TEXT_COUNT 3

extern const char* const ui_texts[UI_TEXT_COUNT];

#endif
