// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/commandline.h"

#include "platform/process.h"

#include <string>
#include <vector>

namespace quorvel {

QString commandLineText(int argc, char** argv)
{
    // Windows hands main its arguments in the ANSI code page, which lacks
    // most Chinese characters outside a Chinese system; the process layer
    // reads the wide command line instead and gives UTF-8.
    const std::vector<std::string> args = process::arguments(argc, argv);
    QString text;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i > 0)
            text += QLatin1Char(' ');
#ifdef _WIN32
        text += QString::fromStdString(args[i]);
#else
        text += QString::fromLocal8Bit(args[i]);
#endif
    }
    return text;
}

} // namespace quorvel
