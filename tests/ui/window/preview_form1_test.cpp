// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/dotgrid.h"
#include "glyph/font/fontfile.h"
#include "tempfiles.h"
#include "testfont.h"
#include "ui/window/form1.h"
#include "ui/window/previewpanel.h"

#include <QAbstractScrollArea>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <memory>

using namespace quorvel;

namespace {

// The block's dots as a 16x16 picture: true where the dot is yellow.
using Picture = std::array<std::array<bool, 16>, 16>;

// Dots lie block after block, 256 to a block and 16 to a row, so row 2, column 3 of block 6 is dot
// 1536 + 32 + 3 = 1571. A block the grid does not hold makes at() throw instead of reading past
// the end.
Picture pictureOf(const Form1& form, int block)
{
    Picture p {};
    const auto& dots = form.preview()->preview().grid().dots();
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            p[r][c]
                = dots.at(static_cast<std::size_t>(256 * block + 16 * r + c)).backColor == DotGrid::kSetColor;
    return p;
}

// The shape the tests expect for 汉: the dots whose row and column are equal.
Picture diagonal()
{
    Picture p {};
    for (int r = 0; r < 16; ++r)
        p[r][r] = true;
    return p;
}

// The shape expected for 字: the top row and the left column. It differs from the diagonal, so a
// block showing the wrong character fails the comparison.
Picture corner()
{
    Picture p {};
    for (int i = 0; i < 16; ++i)
        p[0][i] = p[i][0] = true;
    return p;
}

} // namespace

class PreviewForm1Test : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempDir> m_dir;
    std::filesystem::path m_font;

    // The message box is replaced by one that does nothing, so a message cannot stop the run
    // waiting for an answer. The form comes back without a font or text; each test calls load()
    // itself.
    std::unique_ptr<Form1> makeForm()
    {
        Form1Services services;
        services.messageBox = [](QWidget*, const QString&, platform::MessageIcon, const QString&) {};
        return std::make_unique<Form1>(services);
    }

private slots:
    // Qt Test runs this once before the tests, which all load the font file written here.
    void initTestCase()
    {
        m_dir = std::make_unique<test::TempDir>();
        m_font = m_dir->path() / kFontFileName;
        test::writeFile(m_font, test::testFontBytes());
    }

    void eightCharactersShowSevenBlocksAndScrollThroughTheRest()
    {
        auto form = makeForm();
        QVERIFY(form->load(m_font, QStringLiteral("汉字汉字汉字汉字")));
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        const auto* scroll = form->findChild<QScrollBar*>("HScroll1");
        QVERIFY(scroll);
        QCOMPARE(form->preview()->preview().grid().blockCount(), 7);
        // A lone block starts at 4042.5 twips. Six more blocks, 1290 twips apart in a centred row,
        // move the start left by 6 * 645 = 3870, which gives 172.5.
        QCOMPARE(form->preview()->preview().grid().dots()[0].left, 172.5f);
        QVERIFY(scroll->isVisible());
        QCOMPARE(scroll->minimum(), 1);
        // The value is the position of the first character shown: with eight characters and seven
        // blocks, the last start is 8 - 7 + 1 = 2.
        QCOMPARE(scroll->maximum(), 2);
        QVERIFY(pictureOf(*form, 0) == diagonal());
        QVERIFY(pictureOf(*form, 1) == corner());
        QVERIFY(pictureOf(*form, 6) == diagonal());

        // From position 2, block 0 shows the second character and block 6 the eighth, both 字.
        const_cast<QScrollBar*>(scroll)->setValue(2);
        QVERIFY(pictureOf(*form, 0) == corner());
        QVERIFY(pictureOf(*form, 6) == corner());

        // Input without a double-byte character leaves the preview as it was.
        const auto before = form->preview()->preview().grid().dots();
        form->findChild<QLineEdit*>("Text1")->setText(QStringLiteral("abc"));
        form->generate();
        QVERIFY(form->preview()->preview().grid().dots() == before);
        QCOMPARE(scroll->value(), 2);

        // Generating again starts at position 1.
        form->findChild<QLineEdit*>("Text1")->setText(QStringLiteral("字汉"));
        form->generate();
        // Two characters fit in the seven blocks. Block 0 showing 字 proves the return to position
        // 1, since position 2 would begin with 汉.
        QVERIFY(!scroll->isVisible());
        QCOMPARE(form->preview()->preview().grid().blockCount(), 2);
        QVERIFY(pictureOf(*form, 0) == corner());
        QVERIFY(pictureOf(*form, 1) == diagonal());
    }

    void pressOnAnotherPanelsMarginPaintsThePreviewDotThere()
    {
        auto form = makeForm();
        QVERIFY(form->load(m_font, QStringLiteral("汉")));
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        auto* frame2 = form->findChild<QGroupBox*>("Frame3(2)");
        // Block 0 of one character starts at 4042.5 twips; pixel (270, 16)
        // of a frame is (4050, 240) twips, inside the block's first dot
        // alone, and above that panel's text box.
        QCOMPARE(pictureOf(*form, 0)[0][0], true);
        const QPoint inFrame(270, 16);
        // The click goes to the window, not straight to the frame, so Qt itself picks the widget
        // under the point, as it does for a real press.
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, frame2->mapTo(form.get(), inFrame));
        Picture expected = diagonal();
        expected[0][0] = false;
        QVERIFY(pictureOf(*form, 0) == expected);
    }

    // A press on a control inside a panel is the control's, not the frame's,
    // even where the control lets that button pass (a push button or a
    // scroll bar with any button but the left one).
    void pressOnAControlInsideAPanelPaintsNothing()
    {
        auto form = makeForm();
        QVERIFY(form->load(m_font, QStringLiteral("汉字汉字汉字汉")));
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        const DotGrid& grid = form->preview()->preview().grid();
        auto* frame = form->findChild<QGroupBox*>("Frame3(2)");
        auto* copy = form->findChild<QPushButton*>("Command2(1)");
        auto* box = form->findChild<QAbstractScrollArea*>("Text2(1)");
        QScrollBar* boxScroll = box->verticalScrollBar();
        QVERIFY(copy->isVisible() && boxScroll->isVisible());

        // Takes a pixel of the frame as a point in the preview, at 15 twips to the pixel. The
        // comparisons are strict, so a point on a dot's edge does not count.
        const auto holdsDot = [&](QPoint inFrame) {
            const float x = inFrame.x() * 15.0f;
            const float y = inFrame.y() * 15.0f;
            for (const Dot& d : grid.dots())
                if (x > d.left && x < d.left + d.width && y > d.top && y < d.top + d.height)
                    return true;
            return false;
        };
        const QPoint onCopy = copy->mapTo(frame, QPoint(13, copy->height() - 2));
        const QPoint onBoxScroll = boxScroll->mapTo(frame, QPoint(boxScroll->width() / 2, 40));
        const auto before = grid.dots();
        for (const QPoint at : { onCopy, onBoxScroll }) {
            // Without a dot under the point, the click could change nothing and the test would
            // pass without proving anything.
            QVERIFY2(holdsDot(at), "the point must lie on a dot in the preview's coordinates");
            QTest::mouseClick(form->windowHandle(), Qt::MiddleButton, {}, frame->mapTo(form.get(), at));
        }
        // The grid is held by reference and shows the present state, while "before" is a copy
        // taken ahead of the clicks.
        QVERIFY(grid.dots() == before);

        // The same button on the frame's bare margin is a frame press.
        const QPoint bare(270, 16);
        QVERIFY(holdsDot(bare));
        // This shows that the middle button does paint, so the unchanged dots above are due to the
        // controls and not to the button.
        QTest::mouseClick(form->windowHandle(), Qt::MiddleButton, {}, frame->mapTo(form.get(), bare));
        QVERIFY(grid.dots() != before);
    }
};

QTEST_MAIN(PreviewForm1Test)
#include "preview_form1_test.moc"
