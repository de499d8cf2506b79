// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace quorvel::bench {

// Right after the window's first paint (children included, flushed to the
// screen), prints the milliseconds since QUORVEL_BENCH_T0 (the starting
// script's wall clock in nanoseconds) and ends the program at once: what
// the program would do after its first paint is not part of the time.
void quitAfterFirstPaint(QWidget& window);

} // namespace quorvel::bench
