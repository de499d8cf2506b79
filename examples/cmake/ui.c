// SPDX-License-Identifier: GPL-3.0-or-later
/* The texts the product shows, in UTF-8. */
#include "ui.h"

const char* const ui_texts[UI_TEXT_COUNT] = {
    "温度",
    "湿度",
    "设置",
};
