// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own words in Chinese: the catalogue the build puts beside the
// programs, and the message-box buttons and file dialog that read it.
#include "ui/window/qttranslation.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace quorvel;

class QtTranslationTest : public QObject {
    Q_OBJECT

private slots:
    void buttonsAndFileDialogSpeakChinese()
    {
        QDialogButtonBox english(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QCOMPARE(english.button(QDialogButtonBox::Ok)->text(), QStringLiteral("OK"));

        QVERIFY(std::filesystem::exists(std::filesystem::path(QUORVEL_BINARY_DIR) / kQtTranslationFileName));
        QVERIFY(installQtTranslation(*QCoreApplication::instance(), QUORVEL_BINARY_DIR));
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes);
        QCOMPARE(box.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));

        // Qt's own file dialog, not the desktop's.
        QFileDialog dialog(nullptr, QStringLiteral("另存为"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        QStringList labels;
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            labels << label->text();
        QVERIFY2(labels.join(u' ').contains(QStringLiteral("文件名")), qPrintable(labels.join(u'|')));
    }
};

QTEST_MAIN(QtTranslationTest)
#include "qttranslation_test.moc"
