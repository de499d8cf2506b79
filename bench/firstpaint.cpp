// SPDX-License-Identifier: GPL-3.0-or-later
#include "firstpaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace quorvel::bench {
namespace {

// Milliseconds since QUORVEL_BENCH_T0, the script's wall clock (ns) just
// before it started the process; negative without it.
double sinceStart()
{
    const char* t0 = std::getenv("QUORVEL_BENCH_T0");
    if (!t0)
        return -1;
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    const double ns = static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
    return (ns - std::strtod(t0, nullptr)) / 1e6;
}

class PaintWatch final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // Posted during the paint: runs once the whole window is painted
            // and flushed, before anything queued after the paint.
            QTimer::singleShot(0, qApp, [] {
                std::printf("%.1f\n", sinceStart());
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

} // namespace

void quitAfterFirstPaint(QWidget& window)
{
    window.installEventFilter(new PaintWatch(&window));
}

} // namespace quorvel::bench
