// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on the offscreen platform: start-up, the generate command
// on Enter and on the button, the copy buttons, the panel toggles and the
// select-all-once of the input box.
#include "app/window/formlayout.h"
#include "glyph/font/fontfile.h"
#include "tempfiles.h"
#include "testfont.h"
#include "ui/picture/picturedialog.h"
#include "ui/window/commandline.h"
#include "ui/window/form1.h"
#include "ui/window/outputbox.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <optional>

using namespace quorvel;

namespace {

struct Box {
    QString text;
    platform::MessageIcon icon;
    QString title;
};

QString qs(const std::u16string& s)
{
    return QString::fromStdU16String(s);
}

} // namespace

class Form1Test : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempDir> m_dir;
    std::filesystem::path m_font;
    std::shared_ptr<const ImageFont> m_fontData;
    std::vector<Box> m_boxes;

    std::unique_ptr<Form1> makeForm(Form1::Start start = Form1::Start::BuiltHidden)
    {
        m_boxes.clear();
        Form1Services services;
        services.messageBox
            = [this](QWidget*, const QString& text, platform::MessageIcon icon, const QString& title) {
                  m_boxes.push_back({ text, icon, title });
              };
        return std::make_unique<Form1>(services, nullptr, start);
    }

    // Every widget of the window in the order it was made: its kind, name,
    // place in the window, size and whether it is on screen.
    static QStringList widgetTree(Form1& f)
    {
        QStringList tree;
        for (QWidget* w : f.findChildren<QWidget*>()) {
            if (w->isWindow())
                continue;
            const QRect r(w->mapTo(&f, QPoint()), w->size());
            tree << QString("%1 %2 %3,%4 %5x%6 %7")
                        .arg(w->metaObject()->className(), w->objectName())
                        .arg(r.x())
                        .arg(r.y())
                        .arg(r.width())
                        .arg(r.height())
                        .arg(w->isVisible() ? "shown" : "hidden");
        }
        return tree;
    }

    // The three texts the generate command makes of this input.
    std::array<QString, 3> expected(const std::u16string& input)
    {
        Generator g(m_fontData);
        g.run(input);
        return { QString::fromStdString(g.getNeiMa()), QString::fromStdString(g.printHData()),
            QString::fromStdString(g.printVH()) };
    }

    static OutputBox* box(Form1& f, int i) { return f.findChild<OutputBox*>(QString("Text2(%1)").arg(i)); }
    static QLineEdit* input(Form1& f) { return f.findChild<QLineEdit*>("Text1"); }
    static QPushButton* button(Form1& f, const QString& name) { return f.findChild<QPushButton*>(name); }
    static QGroupBox* panel(Form1& f, int i) { return f.findChild<QGroupBox*>(QString("Frame3(%1)").arg(i)); }

    // A caret that does not blink looks the same in every picture, until
    // the guard returned goes.
    static auto steadyCaret()
    {
        const int flash = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
        return qScopeGuard([flash] { QApplication::setCursorFlashTime(flash); });
    }

    void showActive(Form1& f)
    {
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
    }

private slots:
    void initTestCase()
    {
        m_dir = std::make_unique<test::TempDir>();
        m_font = m_dir->path() / kFontFileName;
        test::writeFile(m_font, test::testFontBytes());
        const ImageLoad load = loadWindowFont(m_font);
        QVERIFY(load.ok());
        m_fontData = load.font;
    }

    void startUpConvertsTheCommandLineText()
    {
        auto form = makeForm();
        QSignalSpy tray(form.get(), &Form1::trayInfoRequested);
        QVERIFY(form->load(m_font, QStringLiteral("a汉 字")));
        QCOMPARE(input(*form)->text(), QStringLiteral("a汉 字"));
        const auto want = expected(u"汉字");
        for (int i = 0; i < 3; ++i)
            QCOMPARE(form->outputText(kTextPanels[static_cast<std::size_t>(i)]),
                want[static_cast<std::size_t>(i)]);
        QVERIFY(want[1].contains(QStringLiteral("\r\n")));
        QCOMPARE(tray.count(), 1);
        QCOMPARE(tray.at(0).at(0).toString(), QStringLiteral("软件[Quorvel软件]已运行!"));
        QVERIFY(m_boxes.empty());
        QCOMPARE(panel(*form, 2)->title(), QStringLiteral("240*128    JD240128-7 "));
        QCOMPARE(panel(*form, 1)->title(), QStringLiteral("汉字内码列表"));
        QCOMPARE(form->windowTitle(), QStringLiteral("Quorvel软件"));
    }

    // Every argument is input, the toolkit's option names included.
    void commandLineTextIsEveryArgument_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << QStringList() << QString();
        QTest::newRow("one") << QStringList { "汉字" } << QStringLiteral("汉字");
        QTest::newRow("blanks inside and around")
            << QStringList { " a汉", "", "字 " } << QStringLiteral(" a汉  字 ");
        QTest::newRow("toolkit options") << QStringList { "-reverse", "汉", "-style", "fusion", "-platform" }
                                         << QStringLiteral("-reverse 汉 -style fusion -platform");
    }

    void commandLineTextIsEveryArgument()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, text);
        std::vector<QByteArray> bytes { "quorvel" };
        for (const QString& a : args)
            bytes.push_back(a.toUtf8());
        std::vector<char*> argv;
        for (QByteArray& b : bytes)
            argv.push_back(b.data());
        argv.push_back(nullptr);
        QCOMPARE(commandLineText(static_cast<int>(bytes.size()), argv.data()), text);
    }

    void longCommandLineTextIsKeptWholeAndCutWithAWarning()
    {
        auto form = makeForm();
        const QString text = QString(40000, QChar(0x6C49)) + QStringLiteral("abc");
        QVERIFY(form->load(m_font, text));
        form->show();
        QTRY_COMPARE(input(*form)->text(), text);
        QCOMPARE(m_boxes.size(), std::size_t { 1 });
        QCOMPARE(m_boxes[0].title, QStringLiteral("Quorvel软件"));
        QCOMPARE(m_boxes[0].text, QStringLiteral("只转换了前 32,767 个汉字,其余 7,233 个没有转换。"));
        QCOMPARE(form->outputText(Panel::Codes), expected(std::u16string(32767, u'汉'))[0]);
    }

    // A long start-up text reaches the input box in two steps; the box looks
    // the same as with the whole text put in at once, and any input it
    // takes goes to the whole text.
    void longStartUpTextLooksAsIfPutInWhole_data()
    {
        QTest::addColumn<QString>("text");
        QString hanzi;
        for (int i = 0; i < 32767; ++i)
            hanzi += QChar(0x4E00 + (i * 37) % 0x5000);
        QTest::newRow("hanzi") << hanzi;
        QTest::newRow("hanzi, one more") << hanzi + QChar(0x5B57);
        QTest::newRow("full-width forms") << QString("，。！（）１２ＡＢ").repeated(800);
        QTest::newRow("latin and hanzi") << QString("The quick brown fox 敏捷的狐狸 ").repeated(400);
        QTest::newRow("combining marks") << QString("e\u0301a\u0300汉").repeated(2000);
        QTest::newRow("surrogate pairs") << QString("\U0001F600字").repeated(3000);
        QTest::newRow("right to left") << QString("汉 \u05E9\u05DC\u05D5\u05DD ").repeated(1000);
        QTest::newRow("just above the threshold") << QString(4096, QChar(0x5B57));
    }

    void longStartUpTextLooksAsIfPutInWhole()
    {
        QFETCH(QString, text);
        const auto restore = steadyCaret();
        auto held = makeForm();
        QVERIFY(held->load(m_font, text));
        held->show();
        const QImage first = input(*held)->grab().toImage();
        QTRY_COMPARE(input(*held)->text(), text);

        auto whole = makeForm();
        QVERIFY(whole->load(m_font, QString()));
        whole->show();
        input(*whole)->setText(text);
        const QImage expected = input(*whole)->grab().toImage();
        QCOMPARE(first, expected);
        // Focus and caret as in the first picture.
        input(*held)->clearFocus();
        input(*whole)->clearFocus();
        QCOMPARE(input(*held)->grab().toImage(), input(*whole)->grab().toImage());
    }

    // The program shows its window before it builds it; the window is then
    // the one a window built hidden and shown would be, from its first
    // picture on: every control in its place and on screen as there, the
    // preview's dots too, the same texts, the input box with the focus.
    void aWindowShownFirstIsTheOneBuiltHidden_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("hanzi") << QString("汉字");
        QTest::newRow("nothing") << QString();
        QTest::newRow("mixed, past the preview's width") << QString("A汉字1，Quorvel取模！汉字汉字");
        QTest::newRow("long, held in two steps") << QString(20000, QChar(0x5B57));
    }

    void aWindowShownFirstIsTheOneBuiltHidden()
    {
        QFETCH(QString, text);
        const auto restore = steadyCaret();
        auto hidden = makeForm();
        QVERIFY(!hidden->isVisible());
        QVERIFY(hidden->load(m_font, text));
        hidden->show();
        auto first = makeForm(Form1::Start::ShownFirst);
        QVERIFY(first->isVisible());
        QVERIFY(first->load(loadWindowFont(m_font), text));

        QCOMPARE(widgetTree(*first), widgetTree(*hidden));
        QCOMPARE(first->grab().toImage(), hidden->grab().toImage());
        QCOMPARE(first->pos(), hidden->pos());
        QCOMPARE(first->focusWidget(), input(*first));
        QCOMPARE(static_cast<FormView&>(*first).inputText(), text.toStdU16String());
        for (Panel p : kTextPanels)
            QCOMPARE(first->outputText(p), hidden->outputText(p));
        QTRY_COMPARE(input(*first)->text(), text);
        QTRY_COMPARE(input(*hidden)->text(), text);
        // The later window is the active one, with its focus frame and caret.
        input(*first)->clearFocus();
        input(*hidden)->clearFocus();
        QCOMPARE(first->grab().toImage(), hidden->grab().toImage());
    }

    void inputBeforeTheFirstPaintGoesToTheWholeText()
    {
        auto form = makeForm();
        const QString text(20000, QChar(0x5B57));
        QVERIFY(form->load(m_font, text));
        QTest::keyClick(input(*form), Qt::Key_X);
        QCOMPARE(input(*form)->text(), text + "x");
    }

    void startUpWithoutArgumentsLeavesTheBoxesEmpty()
    {
        auto form = makeForm();
        QVERIFY(form->load(m_font, QString()));
        for (int i = 0; i < 3; ++i)
            QVERIFY(box(*form, i)->text().isEmpty());
        QVERIFY(input(*form)->text().isEmpty());
    }

    void missingFontWarnsAndTheWindowStaysUnshown()
    {
        auto form = makeForm();
        QSignalSpy tray(form.get(), &Form1::trayInfoRequested);
        QVERIFY(!form->load(m_dir->path() / "nowhere" / kFontFileName, QStringLiteral("汉字")));
        QCOMPARE(m_boxes.size(), std::size_t { 1 });
        QCOMPARE(m_boxes[0].icon, platform::MessageIcon::Warning);
        QCOMPARE(m_boxes[0].title, QStringLiteral("HZK16.GBK (748 KB (766,080 字节))未找到!!  - -!"));
        QCOMPARE(m_boxes[0].text,
            QStringLiteral("\r\n请将汉字库文件HZK16.GBK (748 KB (766,080 字节))放入当前目录中!"));
        QVERIFY(!form->isVisible());
        QCOMPARE(tray.count(), 0);
        QVERIFY(input(*form)->text().isEmpty());
    }

    // The real message box: modal, exclamation icon, a single OK button, the
    // texts as given; closed here by pressing its OK button.
    void warningBoxIsModalWithOneOkButton()
    {
        Form1 form; // the real services
        std::optional<QString> seen;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, [&] {
            auto* mb = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!mb)
                return;
            seen = mb->windowTitle() + "|" + mb->text() + "|" + QString::number(mb->icon()) + "|"
                + QString::number(mb->buttons().size());
            QTest::mouseClick(mb->button(QMessageBox::Ok), Qt::LeftButton);
        });
        poll.start();
        QTimer::singleShot(10000, [] {
            if (QWidget* w = QApplication::activeModalWidget())
                w->close();
        });
        QVERIFY(!form.load(m_dir->path() / "nowhere" / kFontFileName, QString()));
        poll.stop();
        QVERIFY(seen.has_value());
        QCOMPARE(*seen,
            QStringLiteral(
                "HZK16.GBK (748 KB (766,080 字节))未找到!!  - -!|\r\n请将汉字库文件HZK16.GBK (748 KB "
                "(766,080 字节))放入当前目录中!|%1|1")
                .arg(int(QMessageBox::Warning)));
        QVERIFY(!form.isVisible());
    }

    void enterAndTheButtonBothGenerate_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Return in Text1") << QStringLiteral("return");
        QTest::newRow("keypad Enter in Text1") << QStringLiteral("enter");
        QTest::newRow("Command1 clicked") << QStringLiteral("click");
        QTest::newRow("Space on focused Command1") << QStringLiteral("space");
        QTest::newRow("Return on focused Command1") << QStringLiteral("buttonReturn");
    }

    void enterAndTheButtonBothGenerate()
    {
        QFETCH(QString, how);
        auto form = makeForm();
        QVERIFY(form->load(m_font, QString()));
        showActive(*form);
        QLineEdit* text1 = input(*form);
        QPushButton* command1 = button(*form, "Command1");
        text1->setText(QStringLiteral("a汉b字"));
        if (how == "return")
            QTest::keyClick(text1, Qt::Key_Return);
        else if (how == "enter")
            QTest::keyClick(text1, Qt::Key_Enter, Qt::KeypadModifier);
        else if (how == "click")
            QTest::mouseClick(command1, Qt::LeftButton);
        else {
            command1->setFocus(Qt::TabFocusReason);
            QTest::keyClick(command1, how == "space" ? Qt::Key_Space : Qt::Key_Return);
        }
        const auto want = expected(u"汉字");
        for (int i = 0; i < 3; ++i)
            QCOMPARE(box(*form, i)->text(), want[static_cast<std::size_t>(i)]);
        QCOMPARE(form->generator()->chineseCount(), 2);
        QCOMPARE(text1->text(), QStringLiteral("a汉b字"));
    }

    void emptySelectionKeepsTheCodeList()
    {
        auto form = makeForm();
        QVERIFY(form->load(m_font, QStringLiteral("汉字")));
        showActive(*form);
        const QString codeList = box(*form, 0)->text();
        QVERIFY(!codeList.isEmpty());
        QLineEdit* text1 = input(*form);
        QPushButton* command1 = button(*form, "Command1");

        // Only unselected characters: the input is emptied, focus stays put.
        text1->setText(QStringLiteral("abc 123"));
        command1->setFocus();
        QTest::mouseClick(command1, Qt::LeftButton);
        QVERIFY(box(*form, 1)->text().isEmpty());
        QVERIFY(box(*form, 2)->text().isEmpty());
        QCOMPARE(box(*form, 0)->text(), codeList);
        QVERIFY(text1->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), command1);
        QCOMPARE(form->generator()->hData().size(), std::size_t { 2 });

        // Already empty: the input box gets the focus.
        QTest::mouseClick(command1, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), text1);
        QCOMPARE(box(*form, 0)->text(), codeList);
    }

    void copyButtonsPutTheBoxTextOnTheClipboard()
    {
        auto form = makeForm();
        QVERIFY(form->load(m_font, QStringLiteral("汉字")));
        QClipboard* clipboard = QGuiApplication::clipboard();
        const auto want = expected(u"汉字");
        for (int i = 0; i < 3; ++i) {
            clipboard->setText("earlier");
            QTest::mouseClick(button(*form, QString("Command2(%1)").arg(i)), Qt::LeftButton);
            QCOMPARE(clipboard->text(), want[static_cast<std::size_t>(i)]);
        }

        // An edited box gives its text as it now stands, lines ended CR LF.
        box(*form, 0)->setFocus();
        QTest::keyClick(box(*form, 0), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(box(*form, 0), "x");
        QTest::keyClick(box(*form, 0), Qt::Key_Return);
        QTest::keyClicks(box(*form, 0), "y");
        QTest::mouseClick(button(*form, "Command2(0)"), Qt::LeftButton);
        QCOMPARE(clipboard->text(), want[0] + "x\r\ny");
        // Characters a plain-text export would turn into blanks or line
        // breaks (no-break space, line separator) stay as they were pasted.
        box(*form, 0)->insert(QStringLiteral("\u00A0z\u2028w"));
        QTest::mouseClick(button(*form, "Command2(0)"), Qt::LeftButton);
        QCOMPARE(clipboard->text(), want[0] + QStringLiteral("x\r\ny\u00A0z\u2028w"));

        // An empty box leaves nothing of the earlier content.
        input(*form)->setText("abc");
        form->generate();
        clipboard->setText("earlier");
        QTest::mouseClick(button(*form, "Command2(1)"), Qt::LeftButton);
        QVERIFY(clipboard->text().isEmpty());
    }

    // Thousands of characters: the glyph texts run past the size at which a
    // box's document is built aside; the boxes still show and copy exactly
    // the texts, keep their wrapping, and take the next command and edits.
    void longTextsFillTheBoxesWhole()
    {
        auto form = makeForm();
        QVERIFY(form->load(m_font, QString()));
        showActive(*form);
        std::u16string text;
        for (int i = 0; i < 3000; ++i)
            text += (i % 2) ? u'字' : u'汉';
        for (int round = 0; round < 2; ++round) {
            input(*form)->setText(qs(text));
            QTest::keyClick(input(*form), Qt::Key_Return);
            const auto want = expected(text);
            QVERIFY(want[1].size() > 200000);
            for (int i = 0; i < 3; ++i) {
                QCOMPARE(box(*form, i)->text(), want[static_cast<std::size_t>(i)]);
                QCOMPARE(form->outputText(kTextPanels[static_cast<std::size_t>(i)]),
                    want[static_cast<std::size_t>(i)]);
            }
            text.resize(2000);
        }
        QVERIFY(!box(*form, 0)->wrapping());
        QVERIFY(box(*form, 1)->wrapping());
        QCOMPARE(box(*form, 2)->columnWidth(), QFontMetricsF(box(*form, 2)->font()).horizontalAdvance('0'));

        QTest::mouseClick(button(*form, "Command2(2)"), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), expected(text)[2]);

        box(*form, 1)->setFocus();
        QTest::keyClick(box(*form, 1), Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClicks(box(*form, 1), "x");
        QCOMPARE(form->outputText(Panel::Horizontal), "x" + expected(text)[1]);

        input(*form)->setText("abc");
        form->generate();
        QVERIFY(box(*form, 1)->text().isEmpty());
        QCOMPARE(form->outputText(Panel::Codes), expected(text)[0]);
    }

    // A long code list is two lines of hundreds of thousands of
    // characters: the box shows them as two rows that do not wrap, scrolls
    // sideways to their ends, keeps the text exact and takes edits at its end.
    void longCodeListStaysPlainText()
    {
        auto form = makeForm();
        QVERIFY(form->load(m_font, QString()));
        form->togglePanel(Panel::Codes);
        showActive(*form);
        const std::u16string text(12000, u'码');
        input(*form)->setText(qs(text));
        QTest::keyClick(input(*form), Qt::Key_Return);
        const QString want = expected(text)[0];
        QVERIFY(want.size() > 200000);
        OutputBox* codes = box(*form, 0);
        QCOMPARE(codes->text(), want);
        QCOMPARE(form->outputText(Panel::Codes), want);
        QCOMPARE(codes->content().rowCount(), std::size_t(want.count(QStringLiteral("\r\n")) + 1));
        QVERIFY(codes->content().widestRow() > 100000);
        QVERIFY(codes->horizontalScrollBar()->maximum()
            > codes->content().widestRow() * codes->columnWidth() - codes->width());

        codes->setFocus();
        QTest::keyClick(codes, Qt::Key_End, Qt::ControlModifier);
        const qreal caretX = codes->content().columnOf(codes->caret()) * codes->columnWidth()
            - codes->horizontalScrollBar()->value();
        QVERIFY(caretX > 0 && caretX < codes->viewport()->width());
        QTest::keyClicks(codes, "x");
        QCOMPARE(form->outputText(Panel::Codes), want + "x");
    }

    void panelTogglesRestackAndRecaption()
    {
        auto form = makeForm();
        QVERIFY(form->load(m_font, QString()));
        QMenu* menu = form->trayMenu();
        QStringList captions;
        for (QAction* a : menu->actions())
            captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(captions,
            QStringList({ "√预　览", "　内　码", "√240X128", "√128X64", "导　出…", "图片取模…", "　恢  复",
                "　关  于", "-", "　退  出" }));
        // The picture item and Ctrl+O open the picture dialog.
        menu->actions().at(5)->trigger();
        QVERIFY(form->pictureDialog() && form->pictureDialog()->isVisible());
        QCOMPARE(form->pictureDialog()->windowTitle(), QStringLiteral("图片取模"));
        form->pictureDialog()->close();
        QVERIFY(form->findChild<QShortcut*>("pictureShortcut"));
        QCOMPARE(form->findChild<QShortcut*>("pictureShortcut")->key(), QKeySequence(Qt::CTRL | Qt::Key_O));
        QCOMPARE(form->height(), 547);

        auto toggle = [&](const char* name) { form->findChild<QAction*>(name)->trigger(); };
        toggle("mnuTrayNeiMa");
        QCOMPARE(form->findChild<QAction*>("mnuTrayNeiMa")->text(), QStringLiteral("√内　码"));
        const int tops[] = { 840, 2790, 3975, 6660 };
        for (int i = 0; i < 4; ++i) {
            QVERIFY(panel(*form, i)->isVisibleTo(form.get()));
            QCOMPARE(panel(*form, i)->y(), tops[i] / 15);
        }
        // 9,750 twips outside; offscreen there is no window frame, so the
        // title bar's allowance comes off the client height.
        QCOMPARE(form->height(), 650 - 27);

        toggle("mnuTrayPreView");
        QCOMPARE(form->findChild<QAction*>("mnuTrayPreView")->text(), QStringLiteral("　预　览"));
        QVERIFY(!panel(*form, 0)->isVisibleTo(form.get()));
        QCOMPARE(panel(*form, 1)->y(), 56);
        QCOMPARE(form->height(), 520 - 27);

        for (const char* name : { "mnuTrayNeiMa", "mnuTray240128", "MnuTray12864" })
            toggle(name);
        QCOMPARE(form->height(), 83 - 27);
        QCOMPARE(form->width(), 626);
        for (QAction* a : menu->actions().mid(0, 4))
            QVERIFY(a->text().startsWith(QChar(0x3000)));
    }

    void rightClickPopsUpTheMenu()
    {
        auto form = makeForm();
        QVERIFY(form->load(m_font, QString()));
        showActive(*form);
        QStringList seen;
        QTimer::singleShot(50, [&] {
            if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* a : popup->actions())
                    seen << a->text();
                popup->close();
            }
        });
        QContextMenuEvent event(
            QContextMenuEvent::Mouse, QPoint(300, 10), form->mapToGlobal(QPoint(300, 10)));
        QApplication::sendEvent(form.get(), &event);
        // The eight items of the design, and the export and picture items after the toggles.
        QCOMPARE(seen.size(), 10);
        QCOMPARE(seen.first(), QStringLiteral("√预　览"));
    }

    void aboutBoxShowsCaptionAndVersion()
    {
        auto form = makeForm();
        QVERIFY(form->load(m_font, QString()));
        form->findChild<QAction*>("mnuTrayAbout")->trigger();
        QCOMPARE(m_boxes.size(), std::size_t { 1 });
        QCOMPARE(m_boxes[0].text, QStringLiteral("Quorvel软件\r\n\r\n     版本:2.0"));
        QCOMPARE(m_boxes[0].icon, platform::MessageIcon::Information);
        QCOMPARE(m_boxes[0].title, QStringLiteral("Quorvel"));
    }

    void firstClickSelectsAllOnce()
    {
        auto form = makeForm();
        QVERIFY(form->load(m_font, QStringLiteral("汉字abc")));
        showActive(*form);
        QLineEdit* text1 = input(*form);
        QPushButton* command1 = button(*form, "Command1");
        QCOMPARE(QApplication::focusWidget(), text1);
        text1->deselect();

        QTest::mouseClick(text1, Qt::LeftButton, {}, QPoint(5, text1->height() / 2));
        QCOMPARE(text1->selectedText(), QStringLiteral("汉字abc"));
        QTest::mouseClick(text1, Qt::LeftButton, {}, QPoint(5, text1->height() / 2));
        QVERIFY(!text1->hasSelectedText());

        // Away and back: the next click selects all again.
        command1->setFocus(Qt::TabFocusReason);
        QVERIFY(!form->state().inputSelected());
        QTest::mouseClick(text1, Qt::LeftButton, {}, QPoint(5, text1->height() / 2));
        QCOMPARE(text1->selectedText(), QStringLiteral("汉字abc"));
    }

    // Coming in by (back) Tab leaves the flag clear, although the line edit
    // selects its text on such a focus: the first click still ends with
    // everything selected, the second places the caret.
    void clickAfterTabbingInSelectsAll()
    {
        auto form = makeForm();
        QVERIFY(form->load(m_font, QStringLiteral("汉字abc")));
        showActive(*form);
        QLineEdit* text1 = input(*form);
        QPushButton* command1 = button(*form, "Command1");
        command1->setFocus();
        QTest::keyClick(command1, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), text1);
        QVERIFY(!form->state().inputSelected());
        QVERIFY(text1->hasSelectedText());

        const QPoint inText(text1->width() / 2, text1->height() / 2);
        QTest::mouseClick(text1, Qt::LeftButton, {}, inText);
        QCOMPARE(text1->selectedText(), QStringLiteral("汉字abc"));
        QTest::mouseClick(text1, Qt::LeftButton, {}, inText, 300);
        QVERIFY(!text1->hasSelectedText());
    }

    // Every control as designed, in twips (15 to a pixel), with what the user
    // sees at start; then the input box's and the output boxes' settings and
    // the window's own.
    void controlsFollowTheDesign()
    {
        auto form = makeForm();
        QVERIFY(form->load(m_font, QString()));
        struct Row {
            const char* name;
            const char* container;
            int left, top, width, height;
            QString caption;
            bool shown;
        };
        // clang-format off
        const Row rows[] = {
            {"Frame2",      "Form1",     45,   45,   9315, 750,  "输入汉字",                 true},
            {"Text1",       "Frame2",    90,   225,  8010, 375,  "",                         true},
            {"Command1",    "Frame2",    8235, 225,  960,  375,  "生成字模",                 true},
            {"Frame3(0)",   "Form1",     45,   840,  9315, 1905, "字体预览",                 true},
            {"HScroll1",    "Frame3(0)", 180,  1530, 8880, 240,  "",                         false},
            {"Frame3(1)",   "Form1",     45,   6975, 9315, 1140, "汉字内码列表",             false},
            {"Text2(0)",    "Frame3(1)", 45,   315,  9150, 750,  "",                         true},
            {"Command2(0)", "Frame3(1)", 7605, 0,    1575, 285,  "复制到剪贴板",             true},
            {"Frame3(2)",   "Form1",     45,   2790, 9315, 2640, "240*128    JD240128-7 ",   true},
            {"Text2(1)",    "Frame3(2)", 60,   315,  9150, 2235, "",                         true},
            {"Command2(1)", "Frame3(2)", 7605, 0,    1575, 285,  "复制到剪贴板",             true},
            {"Frame3(3)",   "Form1",     45,   5475, 9315, 2640, "128* 64    JD12864C-1 ",   true},
            {"Text2(2)",    "Frame3(3)", 90,   315,  9105, 2235, "",                         true},
            {"Command2(2)", "Frame3(3)", 7605, 0,    1575, 285,  "复制到剪贴板",             true},
        };
        // clang-format on
        for (const Row& r : rows) {
            auto* w = form->findChild<QWidget*>(r.name);
            QVERIFY2(w, r.name);
            QCOMPARE(w->parentWidget()->objectName(), QString(r.container));
            QCOMPARE(w->geometry(), QRect(r.left / 15, r.top / 15, r.width / 15, r.height / 15));
            QCOMPARE(!w->isHidden(), r.shown);
            QString caption;
            if (auto* g = qobject_cast<QGroupBox*>(w))
                caption = g->title();
            else if (auto* b = qobject_cast<QPushButton*>(w))
                caption = b->text();
            else if (auto* e = qobject_cast<QLineEdit*>(w))
                caption = e->text();
            else if (auto* e = qobject_cast<OutputBox*>(w))
                caption = e->text();
            QCOMPARE(caption, r.caption);
        }

        QLineEdit* text1 = input(*form);
        QCOMPARE(text1->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QCOMPARE(text1->font().families().value(0), QStringLiteral("宋体"));
        // Without 宋体 the box shows the Song face that stands in for it,
        // as it would with that face asked for by its own name.
        const QStringList installed = QFontDatabase::families();
        if (const auto standIn = form::songStandIn([&](std::u16string_view face) {
                return installed.contains(
                    QString::fromUtf16(face.data(), static_cast<qsizetype>(face.size())));
            })) {
            QFont byName = text1->font();
            byName.setFamilies(
                { QString::fromUtf16(standIn->data(), static_cast<qsizetype>(standIn->size())) });
            QCOMPARE(QFontInfo(text1->font()).family(), QFontInfo(byName).family());
            QCOMPARE(QFontMetricsF(text1->font()).horizontalAdvance(QStringLiteral("汉字AB12")),
                QFontMetricsF(byName).horizontalAdvance(QStringLiteral("汉字AB12")));
        }
        QCOMPARE(text1->font().pointSize(), 12);
        QCOMPARE(text1->font().weight(), QFont::Normal);
        QVERIFY(button(*form, "Command1")->isDefault());
        for (const char* other : { "Frame2", "Command1", "Command2(1)", "Text2(1)" })
            QVERIFY2(form->findChild<QWidget*>(other)->font() != text1->font(), other);

        // The panels' face is of fixed pitch, a double-byte character no
        // wider than the two columns the box gives it, so that the code
        // list's characters stand under their codes; its columns are the Song
        // design's (half the boxes' pixel size), so that a line of sixteen
        // bytes keeps within the box; the code list's two lines stand above
        // its scroll bar.
        const qreal designColumn = QFontInfo(button(*form, "Command2(1)")->font()).pixelSize() / 2.0;
        for (int i : { 0, 1, 2 }) {
            OutputBox* b = box(*form, i);
            const QFontMetricsF m(b->font());
            const qreal column = m.horizontalAdvance(QLatin1Char('0'));
            QVERIFY(column > 0);
            QCOMPARE(b->columnWidth(), column);
            QCOMPARE(m.horizontalAdvance(QLatin1Char('W')), column);
            QCOMPARE(m.horizontalAdvance(QLatin1Char('i')), column);
            QVERIFY(m.horizontalAdvance(QStringLiteral("汉")) <= 2 * column);
            QVERIFY(column <= designColumn);
        }
        for (int i : { 1, 2 }) {
            const QString lines = expected(u"汉")[static_cast<std::size_t>(i)];
            box(*form, i)->setText(lines);
            QCOMPARE(
                box(*form, i)->content().rowCount(), std::size_t(lines.count(QStringLiteral("\r\n")) + 1));
        }
        OutputBox* codes = box(*form, 0);
        QVERIFY(2 * QFontMetrics(codes->font()).lineSpacing() + 2 * OutputBox::kMargin
            <= codes->height() - 2 * codes->frameWidth() - codes->horizontalScrollBar()->sizeHint().height());
        QVERIFY(!codes->wrapping());
        QCOMPARE(codes->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(codes->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        for (int i : { 1, 2 }) {
            QVERIFY(box(*form, i)->wrapping());
            QCOMPARE(box(*form, i)->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            QCOMPARE(box(*form, i)->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        }

        QCOMPARE(form->windowTitle(), QStringLiteral("Quorvel软件"));
        QCOMPARE(form->size(), QSize(9390 / 15, 8205 / 15));
        QCOMPARE(form->minimumSize(), form->maximumSize());
        const Qt::WindowFlags flags = form->windowFlags();
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    }

    void tabOrderFollowsTheDesign()
    {
        auto form = makeForm();
        QVERIFY(form->load(m_font, QString()));
        form->findChild<QAction*>("mnuTrayNeiMa")->trigger(); // every box reachable
        showActive(*form);
        QStringList order;
        QWidget* w = input(*form);
        w->setFocus();
        for (int i = 0; i < 8; ++i) {
            order << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(order,
            QStringList({ "Text1", "Command1", "Command2(0)", "Text2(0)", "Command2(1)", "Text2(1)",
                "Command2(2)", "Text2(2)" }));
    }
};

QTEST_MAIN(Form1Test)
#include "form1_test.moc"
