// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/previewpanel.h"
#include "ui/window/previewwidget.h"

#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace quorvel {

// A window with the preview frame and one more panel, at the designed sizes.
struct PreviewWindow {
    QWidget window;
    QLineEdit* text1 = new QLineEdit(&window);
    QGroupBox* frame0 = new QGroupBox(&window);
    QGroupBox* frame2 = new QGroupBox(&window);
    QScrollBar* hScroll1 = new QScrollBar(frame0);
    std::unique_ptr<PreviewPanel> panel;
    std::vector<Glyph> hData;

    PreviewWindow()
    {
        window.resize(626, 360);
        text1->setGeometry(6, 0, 534, 25);
        frame0->setGeometry(3, 56, 621, 127);
        frame2->setGeometry(3, 186, 621, 176);
        panel = std::make_unique<PreviewPanel>(frame0, hScroll1, text1);
        panel->watchFrame(frame2);
    }

    // The generate command's share of the preview, with glyph i all 0xFF
    // when i is odd and all 0x00 when it is even.
    void generate(int count)
    {
        panel->drawShape(static_cast<std::int16_t>(count), hData);
        hData.assign(static_cast<std::size_t>(count), Glyph {});
        for (int i = 0; i < count; i += 2)
            hData[static_cast<std::size_t>(i)].fill(0xFF);
        panel->colorGlyphs(hData);
    }

    // The colour on screen in the middle of dot k, in the frame's pixels.
    QColor colourOfDot(int k)
    {
        const QRect r = PreviewWidget::pixelRect(panel->preview().grid().dots()[static_cast<std::size_t>(k)]);
        return frame0->grab().toImage().pixelColor(r.center());
    }
};

class PreviewTest : public QObject {
    Q_OBJECT

private slots:
    void dotsAreSquaresWithBlackBorders()
    {
        PreviewWindow w;
        w.generate(1);
        const QRect r = PreviewWidget::pixelRect(w.panel->preview().grid().dots()[0]);
        QCOMPARE(r, QRect(270, 15, 6, 6)); // 4042.5 and 225 twips
        const QImage image = w.frame0->grab().toImage();
        QCOMPARE(image.pixelColor(r.topLeft()), QColor(Qt::black));
        QCOMPARE(image.pixelColor(r.center()), QColor(Qt::yellow));
        QVERIFY(!w.hScroll1->isVisibleTo(&w.window));
    }

    void pressPaintsTheDotRedUntilTheNextRecolouring()
    {
        PreviewWindow w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        w.generate(8);
        QCOMPARE(w.colourOfDot(0), QColor(Qt::yellow));
        QCOMPARE(w.colourOfDot(1), QColor(Qt::yellow));

        // Dot 0 spans 172.5..262.5 x 225..315 twips; pixel (13, 16) is
        // (195, 240), inside it alone. The press goes in through the window,
        // so it has to pass the dots on its way to the frame.
        QTest::mousePress(
            w.window.windowHandle(), Qt::LeftButton, {}, w.frame0->mapTo(&w.window, QPoint(13, 16)));
        QTest::mouseRelease(
            w.window.windowHandle(), Qt::LeftButton, {}, w.frame0->mapTo(&w.window, QPoint(13, 16)));
        QCOMPARE(w.colourOfDot(0), QColor(Qt::red));
        QCOMPARE(w.colourOfDot(1), QColor(Qt::yellow));

        // A bare spot of another panel at the same place, taken as it comes.
        QTest::mousePress(w.frame2, Qt::LeftButton, {}, QPoint(18, 16));
        QCOMPARE(w.colourOfDot(1), QColor(Qt::red));

        // Scrolling recolours every block from the new position: block 0
        // shows character 2 (clear), block 6 character 8 (clear).
        QVERIFY(w.hScroll1->isVisible());
        QCOMPARE(w.hScroll1->minimum(), 1);
        QCOMPARE(w.hScroll1->maximum(), 2);
        QCOMPARE(w.colourOfDot(6 * 256), QColor(Qt::yellow));
        w.hScroll1->setValue(2);
        QCOMPARE(w.panel->preview().scroll().position(), 2);
        QCOMPARE(w.colourOfDot(0), QColor(Qt::red));
        QCOMPARE(w.colourOfDot(6 * 256), QColor(Qt::red));
        w.hScroll1->setValue(1);
        QCOMPARE(w.colourOfDot(0), QColor(Qt::yellow));
        QCOMPARE(w.colourOfDot(1), QColor(Qt::yellow));

        // A new command goes back to position 1.
        w.hScroll1->setValue(2);
        w.generate(30);
        QCOMPARE(w.hScroll1->value(), 1);
        QCOMPARE(w.hScroll1->maximum(), 24);
        QCOMPARE(w.colourOfDot(0), QColor(Qt::yellow));
        w.generate(3);
        QVERIFY(!w.hScroll1->isVisible());
    }

    void scrollBarHandsTheFocusToTheInputBox()
    {
        PreviewWindow w;
        w.generate(9);
        w.window.show();
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.frame2->setFocusPolicy(Qt::StrongFocus);
        w.frame2->setFocus();
        QVERIFY(w.frame2->hasFocus());
        QTest::mouseClick(w.hScroll1, Qt::LeftButton, {}, QPoint(w.hScroll1->width() - 30, 8));
        QVERIFY(w.text1->hasFocus());
        QCOMPARE(w.hScroll1->value(), 2);
    }
};

} // namespace quorvel

QTEST_MAIN(quorvel::PreviewTest)
#include "preview_test.moc"
