// SPDX-License-Identifier: GPL-3.0-or-later
// The font caches loaded on a thread of their own while the toolkit starts,
// as the window program does: the toolkit, asking for fonts before the load
// is done, still finds every installed family.
#include "platform/fontcachewarmup.h"
#include "platform/systemfonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QtTest>

#include <optional>

using namespace quorvel;

namespace {
// Begun before the application object, as in the program.
std::optional<platform::FontCacheWarmUp> g_warmUp;
} // namespace

class FontCacheWarmUpTest : public QObject {
    Q_OBJECT

private slots:
    void theToolkitFindsEveryInstalledFamilyWhileTheLoadRuns()
    {
        // No wait first: the toolkit's own load meets the thread's.
        const QStringList known = QFontDatabase::families();
        g_warmUp->wait();
        const std::vector<platform::SystemFont> installed = platform::systemFonts();
        if (installed.empty())
            QSKIP("no fonts listed on this system");
        QVERIFY(!known.isEmpty());
        for (const platform::SystemFont& font : installed) {
            const QString family = QString::fromStdString(font.family);
            QVERIFY2(QFontDatabase::hasFamily(family), qPrintable(family));
        }
    }

    void aLoadNotWaitedForIsJoinedAndWaitingTwiceIsHarmless()
    {
        {
            platform::FontCacheWarmUp unwaited;
        }
        platform::FontCacheWarmUp twice;
        twice.wait();
        twice.wait();
        QVERIFY(!QFontDatabase::families().isEmpty());
    }
};

int main(int argc, char** argv)
{
    g_warmUp.emplace();
    QGuiApplication app(argc, argv);
    FontCacheWarmUpTest test;
    const int status = QTest::qExec(&test, argc, argv);
    g_warmUp.reset();
    return status;
}

#include "fontcachewarmup_test.moc"
