// SPDX-License-Identifier: GPL-3.0-or-later
// An output box on the offscreen platform: selection by keyboard and mouse,
// copy of exactly the text selected, scrolling, wrapping at its width, its
// drawing in columns, the user's edits and what a screen reader is told.
#include "ui/window/outputbox.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QImage>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace quorvel;

class OutputBoxTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<OutputBox> makeBox(const QString& text, bool wrap = true)
    {
        auto box = std::make_unique<OutputBox>();
        QFont font(QStringLiteral("Unifont"));
        font.setPixelSize(12);
        box->setFont(font);
        box->setWrapping(wrap);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        box->resize(300, 120);
        box->setText(text);
        box->show();
        box->setFocus();
        return box;
    }

    // The middle of a character's cell in the viewport.
    static QPoint cell(const OutputBox& box, int row, double column)
    {
        return QPoint(static_cast<int>(OutputBox::kMargin + column * box.columnWidth()),
            static_cast<int>(OutputBox::kMargin + (row + 0.5) * box.rowHeight()));
    }

private slots:
    void keyboardSelectsAndCopiesTheTextExactly()
    {
        const QString text = QStringLiteral("{0x00,0x01},//汉\r\n{0x02,0x03},//字\r\n");
        auto box = makeBox(text);
        QClipboard* clipboard = QGuiApplication::clipboard();
        QTest::keyClick(box.get(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box.get(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), text);

        QTest::keyClick(box.get(), Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(box.get(), Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(box->selectedText(), QStringLiteral("{0x"));
        QTest::keyClick(box.get(), Qt::Key_End, Qt::ShiftModifier);
        QCOMPARE(box->selectedText(), QStringLiteral("{0x00,0x01},//汉"));
        // Down keeps the column; the line end between goes with the text.
        QTest::keyClick(box.get(), Qt::Key_Home);
        QTest::keyClick(box.get(), Qt::Key_Right);
        QTest::keyClick(box.get(), Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(box->selectedText(), QStringLiteral("0x00,0x01},//汉\r\n{"));
        QTest::keyClick(box.get(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), box->selectedText());
        // A word at a time.
        QTest::keyClick(box.get(), Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(box.get(), Qt::Key_Right);
        QTest::keyClick(box.get(), Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(box->selectedText(), QStringLiteral("0x00"));
    }

    void mouseSelectsFromPressToRelease()
    {
        auto box = makeBox(QStringLiteral("abc 汉字\r\nxyz_1 q\r\n"));
        QWidget* view = box->viewport();
        QTest::mousePress(view, Qt::LeftButton, {}, cell(*box, 0, 1.2));
        QTest::mouseMove(view, cell(*box, 1, 2.2));
        QTest::mouseRelease(view, Qt::LeftButton, {}, cell(*box, 1, 2.2));
        QCOMPARE(box->selectedText(), QStringLiteral("bc 汉字\r\nxy"));
        // The right half of a wide character lands after it.
        QTest::mouseClick(view, Qt::LeftButton, {}, cell(*box, 0, 4.2));
        QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, cell(*box, 0, 5.8));
        QCOMPARE(box->selectedText(), QStringLiteral("汉"));
        QTest::mouseDClick(view, Qt::LeftButton, {}, cell(*box, 1, 2.5));
        QCOMPARE(box->selectedText(), QStringLiteral("xyz_1"));
        QTest::mouseClick(view, Qt::LeftButton, {}, cell(*box, 1, 2.5));
        QCOMPARE(box->selectedText(), QStringLiteral("xyz_1 q"));
        QTest::mouseClick(view, Qt::LeftButton, {}, cell(*box, 1, 2.5));
        QVERIFY(!box->hasSelection());
    }

    void scrollsByRowsAndKeepsTheCaretInView()
    {
        QString text;
        for (int i = 0; i < 1000; ++i)
            text += QStringLiteral("line %1\r\n").arg(i);
        auto box = makeBox(text);
        QScrollBar* bar = box->verticalScrollBar();
        QCOMPARE(bar->maximum(), 1001 - box->rowsInView());
        QTest::keyClick(box.get(), Qt::Key_PageDown);
        QCOMPARE(box->content().rowOf(box->caret()), std::size_t(box->rowsInView()));
        QVERIFY(bar->value() > 0);
        QTest::keyClick(box.get(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(bar->value(), bar->maximum());
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, cell(*box, 0, 0));
        QCOMPARE(box->caret(), box->content().row(static_cast<std::size_t>(bar->maximum())).begin);
        // A new text starts at its top.
        box->setText(text);
        QCOMPARE(bar->value(), 0);
        QCOMPARE(box->caret(), std::size_t(0));
    }

    void aSelectionDraggedPastTheEdgeScrollsOn()
    {
        QString text;
        for (int i = 0; i < 200; ++i)
            text += QStringLiteral("line %1\r\n").arg(i);
        auto box = makeBox(text);
        QWidget* view = box->viewport();
        QScrollBar* bar = box->verticalScrollBar();
        QTest::mousePress(view, Qt::LeftButton, {}, cell(*box, 0, 0));
        // Held still below the box, the mouse goes on taking rows in.
        QTest::mouseMove(view, QPoint(view->width() / 2, view->height() + 5));
        const int first = bar->value();
        QTRY_VERIFY(bar->value() > first + 3);
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(view->width() / 2, view->height() + 5));
        const int released = bar->value();
        // The caret is at the bottom of what is in view.
        QVERIFY(box->content().rowOf(box->caret()) + 1 >= std::size_t(released + box->rowsInView()));
        QVERIFY(box->selectedText().startsWith(QStringLiteral("line 0\r\nline 1\r\n")));
        // Once released, it stops.
        QTest::qWait(200);
        QCOMPARE(bar->value(), released);
    }

    void aScreenReaderReadsTheTextCaretAndSelection()
    {
        QGroupBox group(QStringLiteral("240*128    JD240128-7"));
        auto* box = new OutputBox;
        (new QVBoxLayout(&group))->addWidget(box);
        const QString text = QStringLiteral("{0x00,0x01},//汉\r\n{0x02,0x03},//字\r\n");
        box->setText(text);
        group.show();
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(box);
        QVERIFY(a);
        QCOMPARE(a->role(), QAccessible::EditableText);
        QCOMPARE(a->text(QAccessible::Name), group.title());
        QVERIFY(a->state().multiLine && a->state().editable);
        QAccessibleTextInterface* t = a->textInterface();
        QVERIFY(t);
        QCOMPARE(t->characterCount(), text.size());
        QCOMPARE(t->text(0, text.size()), text);
        QCOMPARE(t->text(14, 20), QStringLiteral("汉\r\n{0x"));
        // The reader's selection is the box's, and the other way round.
        t->setSelection(0, 1, 5);
        QCOMPARE(box->selectedText(), QStringLiteral("0x00"));
        box->selectAll();
        int from = -1, to = -1;
        t->selection(0, &from, &to);
        QCOMPARE(std::pair(from, to), std::pair(0, int(text.size())));
        t->setCursorPosition(18);
        QCOMPARE(t->cursorPosition(), 18);
        QCOMPARE(t->selectionCount(), 0);
        // A character's place on the screen leads back to it.
        for (int offset : { 0, 14, 18, 25 })
            QCOMPARE(t->offsetAtPoint(t->characterRect(offset).center()), offset);
        box->setReadOnly(true);
        QVERIFY(a->state().readOnly && !a->state().editable);
    }

    void wrapsAtItsWidthAndAgainWhenResized()
    {
        const QString line = QStringLiteral("{0x00,0x00,0x27,0xF8,0x12,0x08,0x12,0x08,0x82},//汉");
        auto box = makeBox(line);
        const int columns = box->content().wrapColumns();
        QVERIFY(columns > 0 && columns < line.size());
        QCOMPARE(box->content().rowCount(), std::size_t(2));
        QCOMPARE(box->horizontalScrollBar()->maximum(), 0);
        box->resize(1000, 120);
        QCOMPARE(box->content().rowCount(), std::size_t(1));
        QCOMPARE(box->text(), line);

        auto flat = makeBox(line, false);
        QCOMPARE(flat->content().rowCount(), std::size_t(1));
        QVERIFY(flat->horizontalScrollBar()->maximum() > 0);
    }

    // Bars shown as needed take their room from the text: the end of the
    // widest row can still be scrolled into view.
    void scrollsToTheEndWithBarsAsNeeded()
    {
        auto box = std::make_unique<OutputBox>();
        box->resize(200, 100);
        QString text;
        for (int i = 0; i < 40; ++i)
            text += QStringLiteral("%1 0x00,0x01,0x02,0x03,0x04,0x05,0x06,0x07,0x08\r\n").arg(i);
        box->setText(text);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        QScrollBar* h = box->horizontalScrollBar();
        QVERIFY(box->verticalScrollBar()->isVisible() && h->isVisible());
        QCOMPARE(box->viewport()->width() + h->maximum(),
            static_cast<int>(
                std::ceil(box->content().widestRow() * box->columnWidth() + 2 * OutputBox::kMargin + 1)));
        QCOMPARE(box->verticalScrollBar()->maximum(), 41 - box->rowsInView());
        QCOMPARE(box->rowsInView(),
            static_cast<int>((box->viewport()->height() - 2 * OutputBox::kMargin) / box->rowHeight()));
    }

    // Each character is drawn in its own columns: the highlight of a
    // selected wide character covers exactly its two.
    void drawsTheSelectionInTheCharactersColumns()
    {
        auto box = makeBox(QStringLiteral("ab汉c"));
        box->moveCaret(2);
        box->moveCaret(3, true);
        const QImage shot = box->viewport()->grab().toImage();
        const QColor highlight = box->palette().color(QPalette::Active, QPalette::Highlight);
        const auto at = [&](double column) { return QColor(shot.pixel(cell(*box, 0, column))) == highlight; };
        QVERIFY(!at(1.9));
        QVERIFY(at(2.1) || at(2.5)); // the glyph's strokes may cover a point
        QVERIFY(at(3.5) || at(3.9));
        QVERIFY(!at(4.1));
    }

    void keepsEachCharacterInItsColumnsInAFaceOfManyPitches()
    {
        // In a proportional face, "i" is far narrower than the "0" that
        // sets the columns: the ink of the tenth "i" must still lie in the
        // tenth column, and the wide character after it in its own two.
        auto box = makeBox(QStringLiteral("iiiiiiiiii汉|"));
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(14);
        box->setFont(font);
        if (QFontInfo(box->font()).fixedPitch())
            QSKIP("no proportional face installed");
        const QImage shot = box->viewport()->grab().toImage();
        const QColor ground = box->palette().color(QPalette::Base);
        const auto inked = [&](double from, double to) {
            const int y0 = OutputBox::kMargin, y1 = y0 + static_cast<int>(box->rowHeight());
            const int x0 = static_cast<int>(std::ceil(OutputBox::kMargin + from * box->columnWidth()));
            const int x1 = static_cast<int>(OutputBox::kMargin + to * box->columnWidth());
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    if (QColor(shot.pixel(x, y)) != ground)
                        return true;
            return false;
        };
        QVERIFY(inked(9, 10));
        QVERIFY(inked(10, 12));
        QVERIFY(inked(12, 13));
        QVERIFY(!inked(13.2, 20));
    }

    void takesEditsUnlessReadOnly()
    {
        auto box = makeBox(QStringLiteral("ab\r\ncd"));
        QTest::keyClick(box.get(), Qt::Key_End);
        QTest::keyClicks(box.get(), "x");
        QTest::keyClick(box.get(), Qt::Key_Return);
        QTest::keyClick(box.get(), Qt::Key_Backspace);
        QTest::keyClick(box.get(), Qt::Key_Return);
        QTest::keyClick(box.get(), Qt::Key_Delete);
        QCOMPARE(box->text(), QStringLiteral("abx\r\ncd"));
        QGuiApplication::clipboard()->setText(QStringLiteral("p\nq"));
        QTest::keyClick(box.get(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box->text(), QStringLiteral("abx\r\np\r\nqcd"));
        // Ctrl+Z takes edits back, typing at a time; Ctrl+Shift+Z puts them in again.
        QTest::keyClick(box.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(box->text(), QStringLiteral("abx\r\ncd"));
        QTest::keyClick(box.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(box->text(), QStringLiteral("abx\r\np\r\nqcd"));
        QCOMPARE(box->caret(), std::size_t(9));
        // Selected text is replaced by what is typed.
        QTest::keyClick(box.get(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box.get(), "z");
        QCOMPARE(box->text(), QStringLiteral("z"));

        box->setReadOnly(true);
        QTest::keyClicks(box.get(), "y");
        QTest::keyClick(box.get(), Qt::Key_Backspace);
        QTest::keyClick(box.get(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box->text(), QStringLiteral("z"));
        QTest::keyClick(box.get(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(box->selectedText(), QStringLiteral("z"));
    }
};

QTEST_MAIN(OutputBoxTest)
#include "outputbox_test.moc"
