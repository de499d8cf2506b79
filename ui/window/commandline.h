// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace quorvel {

// The command line's argument text: every argument after the program's name,
// decoded as Qt decodes them and joined by single blanks. All of it is the
// input, so the window hands the toolkit none of its own options: an
// argument such as "-reverse" or "-style" stays part of the text.
QString commandLineText(int argc, char** argv);

} // namespace quorvel
