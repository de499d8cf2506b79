// SPDX-License-Identifier: GPL-3.0-or-later
#include "commandline.h"

namespace quorvel {

QString commandLineText(int argc, char** argv)
{
    QString text;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            text += QLatin1Char(' ');
        text += QString::fromLocal8Bit(argv[i]);
    }
    return text;
}

} // namespace quorvel
