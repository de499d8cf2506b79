// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for the window's start: a Qt program with a window of the main
// window's size holding one line edit and two plain text edits, ended right
// after its first paint, as quorvel_start_bench ends the real window.
#include "firstpaint.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

int main(int, char** argv)
{
    int toolkitArgc = 1;
    QApplication app(toolkitArgc, argv);
    QWidget window;
    window.setFixedSize(626, 547);
    auto* line = new QLineEdit(&window);
    line->setGeometry(9, 15, 534, 25);
    auto* first = new QPlainTextEdit(&window);
    first->setGeometry(7, 207, 610, 149);
    auto* second = new QPlainTextEdit(&window);
    second->setGeometry(9, 386, 607, 149);
    window.show();
    quorvel::bench::quitAfterFirstPaint(window);
    return app.exec();
}
