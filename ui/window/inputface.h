// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QStringList>

namespace quorvel {

// The input box's face: 宋体, 12 pt, normal weight. Where 宋体 is not among
// the installed families, the Song face that stands in for it is made
// known to the toolkit under that name, so that the box's request finds it
// at once instead of through the toolkit's search for fallback faces (a
// sort of every installed font, for each script the box shows); the box
// then looks as it would with the stand-in asked for by its own name.
QFont inputFont(const QStringList& installed);

} // namespace quorvel
