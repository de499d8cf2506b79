// SPDX-License-Identifier: GPL-3.0-or-later
#include "messagebox.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace quorvel::platform {

void messageBox(QWidget* parent, const QString& text, MessageIcon icon, const QString& title)
{
    QMessageBox box(icon == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::Information,
        title.isEmpty() ? QCoreApplication::applicationName() : title, text, QMessageBox::Ok, parent);
    box.setObjectName("quorvelMessageBox");
    box.exec();
}

} // namespace quorvel::platform
