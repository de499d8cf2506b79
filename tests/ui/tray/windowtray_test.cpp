// SPDX-License-Identifier: GPL-3.0-or-later
// The notify-icon layer and the window's tray states on the offscreen
// platform, with a plain window standing in for the main window.
#include "ui/window/form1.h"
#include "ui/tray/notifyicon.h"
#include "ui/tray/trayicon.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <memory>
#include <vector>

using namespace quorvel;

namespace {

TrayData record(std::uint32_t hWnd, const std::u16string& tip, const std::u16string& info,
    std::uint32_t flags = kTrayFlags)
{
    TrayData d;
    fillTrayData(d, hWnd, NotifyIcon::iconHandle(QIcon(QPixmap(32, 32))), tip, info);
    d.uFlags = flags;
    return d;
}

// Our notification layer, told that there is an area to put the icon in.
struct AreaHere : NotifyIcon {
    bool here = true;
    std::vector<std::uint32_t> messages;
    bool available() const override { return here; }
    void shellNotifyIcon(std::uint32_t message, const TrayData& data) override
    {
        messages.push_back(message);
        NotifyIcon::shellNotifyIcon(message, data);
    }
};

// A window with the menu's shape: four toggles, restore, about, a line, exit.
struct Window {
    Window(AreaHere& area)
    {
        widget.setWindowTitle(QStringLiteral("Quorvel软件"));
        widget.resize(200, 100);
        QPixmap picture(32, 32);
        picture.fill(Qt::darkGreen);
        widget.setWindowIcon(QIcon(picture));
        menu = new QMenu(&widget);
        for (auto& t : toggles)
            t = menu->addAction(QStringLiteral("toggle"));
        restore = menu->addAction(QStringLiteral("\u3000恢  复"));
        tray = new WindowTray(
            &widget, { menu, toggles, restore },
            [this](
                const QString& text, const QString& title) { boxes << title + QStringLiteral(": ") + text; },
            &area);
    }
    void show()
    {
        widget.show();
        tray->windowResized(); // the first showing raises the resize handling
    }
    bool togglesVisible() const
    {
        bool all = true;
        for (QAction* t : toggles)
            all = all && t->isVisible();
        return all;
    }
    QWidget widget;
    QMenu* menu;
    std::array<QAction*, 4> toggles {};
    QAction* restore;
    WindowTray* tray;
    QStringList boxes;
};

} // namespace

class WindowTrayTest : public QObject {
    Q_OBJECT

private slots:
    void recordDrivesTheIcon()
    {
        NotifyIcon area;
        QSignalSpy spy(&area, &NotifyIcon::callback);
        area.shellNotifyIcon(kNimAdd, record(42, u"Quorvel软件", u"软件[Quorvel软件]已运行!"));
        QSystemTrayIcon* icon = area.icon(42, 1);
        QVERIFY(icon);
        QCOMPARE(icon->toolTip(), QStringLiteral("Quorvel软件"));
        QVERIFY(!icon->icon().isNull());

        // A second add for the same window and identifier changes nothing;
        // a record of another size is not read at all.
        area.shellNotifyIcon(kNimAdd, record(42, u"other", u"x"));
        QCOMPARE(icon->toolTip(), QStringLiteral("Quorvel软件"));
        TrayData wrong = record(42, u"wrong size", u"x");
        wrong.cbSize = 504;
        area.shellNotifyIcon(kNimModify, wrong);
        QCOMPARE(icon->toolTip(), QStringLiteral("Quorvel软件"));
        area.shellNotifyIcon(kNimModify, record(42, u"新的", u"x"));
        QCOMPARE(icon->toolTip(), QStringLiteral("新的"));

        // The icon's clicks come back as the callback message with the mouse
        // event's number; the second click of a double click is also a
        // release of the left button.
        emit icon->activated(QSystemTrayIcon::Trigger);
        emit icon->activated(QSystemTrayIcon::Context);
        emit icon->activated(QSystemTrayIcon::DoubleClick);
        emit icon->activated(QSystemTrayIcon::MiddleClick);
        QCOMPARE(spy.count(), 5);
        QCOMPARE(spy[0], (QList<QVariant> { 42u, 1u, 512u, 514u }));
        QCOMPARE(spy[1].at(3).toUInt(), 517u);
        QCOMPARE(spy[2].at(3).toUInt(), 515u);
        QCOMPARE(spy[3].at(3).toUInt(), 514u);
        QCOMPARE(spy[4].at(3).toUInt(), 520u);

        area.shellNotifyIcon(kNimDelete, record(42, u"", u""));
        QVERIFY(!area.icon(42, 1));
        area.shellNotifyIcon(kNimModify, record(42, u"gone", u"x")); // no icon: nothing
        QVERIFY(!area.icon(42, 1));
    }

    void noCallbackWithoutMessageFlag()
    {
        NotifyIcon area;
        QSignalSpy spy(&area, &NotifyIcon::callback);
        area.shellNotifyIcon(kNimAdd, record(7, u"tip", u"", kNifIcon | kNifTip));
        emit area.icon(7, 1)->activated(QSystemTrayIcon::Trigger);
        QCOMPARE(spy.count(), 0);
    }

    void leftClicksHideAndRestoreTheWindow()
    {
        AreaHere area;
        Window w(area);
        w.tray->showInfo(QStringLiteral("软件[Quorvel软件]已运行!"));
        w.show();
        QCOMPARE(w.restore->text(), QStringLiteral("\u3000最小化"));
        QSystemTrayIcon* icon = area.icon(w.tray->handle(), 1);
        QVERIFY(icon);

        emit icon->activated(QSystemTrayIcon::Trigger);
        QTRY_VERIFY(!w.widget.isVisible());
        QCOMPARE(w.restore->text(), QStringLiteral("\u3000恢\u3000复"));
        QVERIFY(!w.togglesVisible());
        QCOMPARE(area.messages, (std::vector<std::uint32_t> { kNimAdd, kNimModify }));

        emit icon->activated(QSystemTrayIcon::Trigger);
        QTRY_VERIFY(w.widget.isVisible());
        QVERIFY(!w.widget.isMinimized());
        QCOMPARE(w.restore->text(), QStringLiteral("\u3000最小化"));
        QVERIFY(w.togglesVisible());
        QCOMPARE(area.messages.size(), 2u); // restoring shows no balloon

        // Minimised from outside (the window's own button).
        w.widget.setWindowState(Qt::WindowMinimized);
        w.tray->windowResized();
        QVERIFY(!w.widget.isVisible());
        QCOMPARE(area.messages.back(), kNimModify);
        w.tray->restore();
        QVERIFY(w.widget.isVisible());
        QVERIFY(!w.widget.isMinimized());

        // While withdrawn into the icon, stray resizes from the window
        // system do not bring the caption or the toggles back.
        w.tray->restore();
        w.tray->windowResized();
        QCOMPARE(w.restore->text(), QStringLiteral("\u3000恢\u3000复"));
        QVERIFY(!w.togglesVisible());

        // Exit from the icon: the window closes unseen and the icon goes.
        w.tray->close();
        QCOMPARE(area.messages.back(), kNimDelete);
        QVERIFY(!area.icon(w.tray->handle(), 1));
        QVERIFY(!w.widget.isVisible());
    }

    void aboutBox()
    {
        AreaHere area;
        Window w(area);
        w.show();
        w.tray->about();
        QCOMPARE(w.boxes, QStringList { QStringLiteral("Quorvel: Quorvel软件\r\n\r\n     版本:2.0") });
    }

    void withoutAreaTheWindowStaysOnTheTaskbar()
    {
        AreaHere area;
        area.here = false;
        Window w(area);
        w.show();
        QVERIFY(w.tray->menuFromWindow());
        w.tray->restore();
        QVERIFY(w.widget.isVisible());
        QVERIFY(w.widget.isMinimized());
        QCOMPARE(w.restore->text(), QStringLiteral("\u3000恢\u3000复"));
        w.tray->restore();
        QVERIFY(w.widget.isVisible());
        QVERIFY(!w.widget.isMinimized());
        QCOMPARE(w.restore->text(), QStringLiteral("\u3000最小化"));
    }

    void closeBoxRemovesTheIcon()
    {
        AreaHere area;
        Window w(area);
        w.tray->showInfo(QStringLiteral("x"));
        w.show();
        w.widget.close();
        QCOMPARE(area.messages.back(), kNimDelete);
        QVERIFY(!area.icon(w.tray->handle(), 1));
    }

    // The icon's notifications share their number with pointer movement;
    // movement over the window at x = 514 or 517 is only movement.
    void pointerMovementIsNoNotification()
    {
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        for (int x : { 514, 517 }) {
            QTest::mouseMove(&form, QPoint(x, 10));
            QMouseEvent move(QEvent::MouseMove, QPointF(x, 10), form.mapToGlobal(QPointF(x, 10)),
                Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&form, &move);
        }
        QCoreApplication::processEvents();
        QVERIFY(form.isVisible());
        QVERIFY(!form.isMinimized());
        QVERIFY(!QApplication::activePopupWidget());
    }

    // The main window itself, where there is no notification area (as on
    // the offscreen platform): its first showing replaces the designed
    // restore caption, and its own state changes drive the menu.
    void mainWindowStatesWithoutANotificationArea()
    {
        if (QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("a notification area is present");
        Form1 form;
        auto* restore = form.findChild<QAction*>("mnuTrayRestore");
        QCOMPARE(restore->text(), QStringLiteral("\u3000恢  复"));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(restore->text(), QStringLiteral("\u3000最小化"));

        const auto togglesShown = [&] {
            int shown = 0;
            for (const char* name : { "mnuTrayPreView", "mnuTrayNeiMa", "mnuTray240128", "MnuTray12864" })
                shown += form.findChild<QAction*>(name)->isVisible();
            return shown;
        };
        QCOMPARE(togglesShown(), 4);

        form.setWindowState(Qt::WindowMinimized); // the minimise button
        QTRY_COMPARE(restore->text(), QStringLiteral("\u3000恢\u3000复"));
        QCOMPARE(togglesShown(), 0);
        QVERIFY(form.isVisible()); // still on the taskbar

        restore->trigger();
        QVERIFY(!form.isMinimized());
        QVERIFY(form.isVisible());
        QCOMPARE(restore->text(), QStringLiteral("\u3000最小化"));
        QCOMPARE(togglesShown(), 4);
    }
};

QTEST_MAIN(WindowTrayTest)
#include "windowtray_test.moc"
