// SPDX-License-Identifier: GPL-3.0-or-later
// The picture dialog offscreen: what it shows, copies and saves is what
// quorvel-cli makes of the same choices.
#include "ui/picture/picturedialog.h"

#include "childprocess.h"
#include "tempfiles.h"
#include "testpictures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

using namespace quorvel;

namespace {

// A gradient photo with a transparent corner: every dither differs on it.
test::Pixels photo()
{
    // The data starts empty and grows row by row, four bytes a pixel, to 40 * 24 * 4 = 3840 bytes.
    // Red and green peak at 39 * 6 = 234 and 23 * 10 = 230, so they fit a byte; x * y reaches 897,
    // hence the modulo.
    test::Pixels p { 40, 24, 4, {} };
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.data.insert(p.data.end(),
                { std::uint8_t(x * 6), std::uint8_t(y * 10), std::uint8_t((x * y) % 256),
                    std::uint8_t(x < 8 && y < 8 ? 0 : 255) });
    return p;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot whose name ends in _data supplies the rows
// for its namesake.
class PictureDialogTest : public QObject {
    Q_OBJECT

private slots:
    void sameBytesAsTheCommandLine_data()
    {
        // Enums travel as int, so the column types need no metatype registration; the test casts
        // them back. Names and types here must match the QFETCH lines.
        QTest::addColumn<int>("dither");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("rotation");
        QTest::addColumn<bool>("automatic");
        QTest::newRow("threshold, c") << int(picture::Dither::None) << int(Format::C) << 0 << false;
        QTest::newRow("otsu, pages") << int(picture::Dither::None) << int(Format::C) << 90 << true;
        QTest::newRow("floyd-steinberg, xbm")
            << int(picture::Dither::FloydSteinberg) << int(Format::Xbm) << 0 << false;
        QTest::newRow("atkinson, asm")
            << int(picture::Dither::Atkinson) << int(Format::Assembler) << 180 << false;
        QTest::newRow("bayer8, text") << int(picture::Dither::Bayer8) << int(Format::Text) << 270 << false;
    }

    // Runs once per row: sets the choices on a dialog, turns the dialog's own choices into
    // command-line arguments, then compares output, clipboard text and saved file with what the
    // child process printed.
    void sameBytesAsTheCommandLine()
    {
        QFETCH(int, dither);
        QFETCH(int, format);
        QFETCH(int, rotation);
        QFETCH(bool, automatic);
        const test::TempDir dir;
        const std::string file = dir.write("photo.png", test::pngFile(photo())).string();
        QString copied;
        ExportServices services;
        // A settings file in a fresh directory keeps rows from seeing each other's saved choices.
        services.settingsFile = QString::fromStdString((dir / "settings.ini").string());
        // The callbacks hold references to copied and saved, so both are declared before the
        // dialog and outlive it.
        services.copyText = [&copied](const QString& text) { copied = text; };
        const std::string saved = (dir / "out.txt").string();
        // Answers with a fixed path, so no file chooser opens to block the run.
        services.saveFileName = [&](QWidget*, const QString&, const QString&, const QString&) {
            return QString::fromStdString(saved);
        };
        PictureDialog dialog(nullptr, services);
        PictureChoices c;
        c.file = file;
        c.picture.dither = picture::Dither(dither);
        c.picture.rotation = picture::Rotation(rotation);
        c.picture.threshold = { automatic, 100 };
        c.picture.width = 30;
        c.format.format = Format(format);
        // Only the automatic row takes the page layout; the others keep the default one.
        if (automatic)
            c.format.layout = { Scan::Pages, BitOrder::Lsb, false };
        // The output is read below without waiting, so setChoices must have the result ready when
        // it returns, unlike openPicture.
        dialog.setChoices(c);

        const std::vector<std::string> args = pictureArguments(dialog.choices());
        const test::ChildResult cli = test::runChild(QUORVEL_CLI, args);
        QCOMPARE(cli.status, 0);
        // Without this, two empty outputs would compare equal.
        QVERIFY(!dialog.output().empty());
        QCOMPARE(dialog.output(), cli.out);
        QVERIFY(!dialog.findChild<QLabel*>("picturePreview")->pixmap().isNull());

        // click() runs the connected slots before it returns, so copied is already filled on the
        // next line.
        dialog.findChild<QPushButton*>("pictureCopy")->click();
        QCOMPARE(copied.toStdString(), cli.out);
        dialog.findChild<QPushButton*>("pictureSave")->click();
        QCOMPARE(test::readFile(saved), cli.out);
    }

    void controlsChangeTheOutput()
    {
        const test::TempDir dir;
        const std::string file = dir.write("photo.png", test::pngFile(photo())).string();
        ExportServices services;
        services.settingsFile = QString::fromStdString((dir / "settings.ini").string());
        PictureDialog dialog(nullptr, services);
        dialog.openPicture(QString::fromStdString(file));
        // The picture is made on a worker: the dialog shows it when it is done.
        auto* copy = dialog.findChild<QPushButton*>("pictureCopy");
        // Must come before anything that runs the event loop, or the worker's result could already
        // have enabled the button.
        QVERIFY(!copy->isEnabled());
        // Processes events while it polls, which lets the finished picture reach the dialog.
        QTRY_VERIFY(copy->isEnabled());
        QVERIFY(dialog.findChild<QLabel*>("pictureStatus")->text().contains(QStringLiteral("点")));
        // A copy, kept for comparison after the controls have changed the output.
        const std::string before = dialog.output();
        QVERIFY(!before.empty());
        dialog.findChild<QSlider*>("pictureThreshold")->setValue(60);
        QCOMPARE(dialog.choices().picture.threshold.value, 60);
        dialog.findChild<QCheckBox*>("pictureAuto")->setChecked(true);
        QVERIFY(dialog.choices().picture.threshold.automatic);
        auto* dither = dialog.findChild<QComboBox*>("pictureDither");
        // Looks the entry up by its stored enum value, so reordering the list does not break the
        // test.
        dither->setCurrentIndex(dither->findData(int(picture::Dither::Atkinson)));
        auto* flip = dialog.findChild<QComboBox*>("pictureFlip");
        flip->setCurrentIndex(flip->findData(int(picture::Flip::Vertical)));
        QCOMPARE(dialog.choices().picture.flip, picture::Flip::Vertical);
        // Compares after all four changes, so it shows their combined effect, not that of each
        // control.
        QVERIFY(dialog.output() != before);
        QCOMPARE(dialog.output(), test::runChild(QUORVEL_CLI, pictureArguments(dialog.choices())).out);

        // The choices are kept for the next dialog.
        const PictureDialog again(nullptr, services);
        // The first dialog is still open here, so its choices must reach the settings file before
        // it closes.
        QCOMPARE(again.choices().picture, dialog.choices().picture);
        QCOMPARE(again.choices().format.format, dialog.choices().format.format);

        // A file that is no picture is said, and nothing can be copied.
        const std::string text = dir.write("notes.txt", "hello\n").string();
        dialog.openPicture(QString::fromStdString(text));
        // Checked without waiting: a refused file must clear the earlier output before openPicture
        // returns.
        QVERIFY(dialog.output().empty());
        auto* status = dialog.findChild<QLabel*>("pictureStatus");
        QVERIFY(status->text().startsWith(QStringLiteral("无法使用图片 ")));
        QVERIFY(status->text().contains("notes.txt"));
        QVERIFY(status->text().contains(QStringLiteral("不是 PNG、BMP、GIF、JPEG、PBM、PGM 或 PPM 图片")));
        QVERIFY(!copy->isEnabled());
        // One that cannot be read is named with the system's reason.
        dialog.openPicture(QString::fromStdString((dir / "gone.png").string()));
        QVERIFY(dialog.output().empty());
        QVERIFY(status->text().startsWith(QStringLiteral("无法读取图片 ")));
        QVERIFY(status->text().contains("gone.png"));
    }
};

// Supplies a main with a QApplication, which widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(PictureDialogTest)
#include "picturedialog_test.moc"
