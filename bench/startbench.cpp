// SPDX-License-Identifier: GPL-3.0-or-later
// The real window program, ended right after its first paint, for timing the
// start as a whole process. With QUORVEL_BENCH_ENTER=N it instead puts N
// double-byte characters into the input box once the window is painted and
// prints the milliseconds from Enter to the repainted window.
#include "firstpaint.h"
#include "hanzitext.h"
#include "ui/window/appmain.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

class PaintCount final : public QObject {
public:
    using QObject::QObject;
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

void timeEnter(QWidget& window, int chars)
{
    QTimer::singleShot(0, &window, [&window, chars] {
        auto* input = window.findChild<QLineEdit*>("Text1");
        auto* box = window.findChild<QAbstractScrollArea*>("Text2(1)");
        input->setText(QString::fromStdU16String(quorvel::bench::gb2312Hanzi(chars)));
        QApplication::processEvents();
        auto* paints = new PaintCount(&window);
        box->viewport()->installEventFilter(paints);
        QElapsedTimer timer;
        timer.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(input, &press);
        QApplication::processEvents();
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        std::printf("%.1f\n", ms);
        std::fflush(stdout);
        QCoreApplication::exit(paints->count > 0 ? 0 : 3);
    });
}

} // namespace

int main(int argc, char** argv)
{
    const int enter = qEnvironmentVariableIntValue("QUORVEL_BENCH_ENTER");
    return quorvel::runWindow(argc, argv, [enter](QWidget& window) {
        if (enter > 0)
            timeEnter(window, enter);
        else
            quorvel::bench::quitAfterFirstPaint(window);
    });
}
