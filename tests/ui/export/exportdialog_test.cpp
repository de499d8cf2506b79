// SPDX-License-Identifier: GPL-3.0-or-later
// The export dialog on the offscreen platform: its choices are the one job
// that quorvel-cli's equivalent options ask for, and what it copies and
// saves is what that job writes; a failed save and a bad font
// file are shown as messages; its choices come back from the settings file,
// and a corrupt one gives the defaults. And how the main window opens it.
#include "app/cli/cli.h"
#include "app/export/exportchoices.h"
#include "app/job/job.h"
#include "app/options/optiontable.h"
#include "glyph/font/fontfile.h"
#include "glyph/text/textunits.h"
#include "glyph/write/outputsink.h"
#include "tempfiles.h"
#include "testfont.h"
#include "ui/export/exportdialog.h"
#include "ui/tray/trayicon.h"
#include "ui/window/form1.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QtTest>

#include <fstream>
#include <iterator>
#include <memory>

using namespace quorvel;

// Lets ExportChoices be the type of a test data column, which addColumn and QFETCH look up by
// metatype. The macro has to stand outside any namespace, so the name is written in full.
Q_DECLARE_METATYPE(quorvel::ExportChoices)

namespace {

// Fonts that tools/setup.sh installs.
const std::filesystem::path kUming = "/usr/share/fonts/truetype/arphic/uming.ttc";
const std::filesystem::path kUnifont = "/usr/share/unifont/unifont.hex";
// Its Latin letters have advances of their own, unlike uming's.
const std::filesystem::path kMicroHei = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// One call of the stubbed message box. Only the text and the icon are kept, since those are what
// the tests check.
struct Message {
    QString text;
    platform::MessageIcon icon;
};

// Binary mode keeps line ends as they were written. A file that cannot be opened gives an empty
// string, not an error, so a caller that expects content has to compare it with something
// non-empty.
std::string readAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// Every field of a job, for a readable difference.
std::string describe(const job::Request& r)
{
    const FormatOptions& f = r.format;
    // An unset size or panel prints as "-" and a switch as 0 or 1, so two jobs are equal here
    // exactly when these strings are. Jobs are compared only through this text: a field that is
    // not added here can differ without failing a test.
    return "font " + text::toUtf8(r.font.path.u16string()) + " size "
        + (r.font.size ? std::to_string(*r.font.size) : "-") + " face " + std::to_string(r.font.face)
        + " half " + std::to_string(r.font.halfWidth) + " | select half "
        + std::to_string(r.selection.halfWidth) + " with ascii " + std::to_string(r.selection.withAscii)
        + " unicode order " + std::to_string(r.selection.unicodeOrder) + " unique "
        + std::to_string(r.selection.unique) + " sorted " + std::to_string(r.selection.sorted) + " limit "
        + std::to_string(r.selection.limit) + " | " + std::string(formatInfo(f.format).name) + " panel "
        + (f.panel ? std::string(panelName(*f.panel)) : "-") + " " + std::string(encodingName(f.encoding))
        + " " + std::string(scanName(f.layout.scan)) + " " + std::string(bitOrderName(f.layout.bitOrder))
        + " invert " + std::to_string(f.layout.invert) + " " + std::string(targetName(f.target)) + " "
        + f.name + " codes " + std::string(codeKeysName(f.codes)) + " lookup " + std::to_string(f.lookup)
        + " proportional " + std::to_string(f.proportional) + " | strict " + std::to_string(r.strict);
}

// Sets only the three format fields that vary most between rows and leaves the rest at the
// ExportChoices defaults. The layout is stored as given: a row that wants a certain bit order
// names it, as no control is there to derive it from the scan.
ExportChoices choices(Format format, Layout layout = {}, Target target = Target::Generic)
{
    ExportChoices c;
    c.format.format = format;
    c.format.layout = layout;
    c.format.target = target;
    return c;
}

} // namespace

// Each test drives a real ExportDialog whose outside world is replaced by members of this fixture.
// makeDialog passes it services that append to m_messages and m_copied and that answer file boxes
// from m_saveAnswer and m_openAnswer, so a test sets an answer, calls the dialog and reads the
// records. initTestCase builds the one font image that the tests share. QtTest runs the private
// slots as tests, and a slot whose name ends in _data supplies the rows for the slot named without
// it.
class ExportDialogTest : public QObject {
    Q_OBJECT

private:
    // Made in initTestCase, before anything asks for a path in it: services() dereferences it
    // without a check.
    std::unique_ptr<test::TempDir> m_dir;
    std::filesystem::path m_font;
    // A path the build passes in as a macro. Unlike m_font, this file is not written by the test.
    const std::filesystem::path m_halfFont = QUORVEL_HALF_FONT;
    // The opened form of m_font, loaded once and shared by the dialogs and by the jobs built
    // directly with jobRequest.
    std::shared_ptr<const ImageFont> m_fontData;
    std::vector<Message> m_messages;
    std::vector<QString> m_copied;
    // Returned by the next save box, where an empty string stands for a cancelled one. makeDialog
    // does not reset it, so a test sets it before each saveAs() that depends on it.
    QString m_saveAnswer;
    // The path the dialog last proposed to the save box. It shows which folder and file name were
    // remembered, even when the box is then cancelled.
    QString m_saveStart;
    QString m_openAnswer;
    // Makes settings file names unique across tests and rows. corruptSettingsFileGivesTheDefaults
    // counts it up as well, so a number is not used twice.
    int m_settingsCount = 0;

    // The lambdas hold a pointer to this fixture and read the answers when they are called, not
    // when they are made. An answer can therefore be set after the dialog exists, but a dialog
    // must not outlive the fixture.
    ExportServices services(const QString& settingsFile = {})
    {
        ExportServices s;
        s.messageBox = [this](QWidget*, const QString& text, platform::MessageIcon icon, const QString&) {
            m_messages.push_back({ text, icon });
        };
        s.copyText = [this](const QString& text) { m_copied.push_back(text); };
        s.saveFileName = [this](QWidget*, const QString&, const QString& start, const QString&) {
            m_saveStart = start;
            return m_saveAnswer;
        };
        s.openFileName
            = [this](QWidget*, const QString&, const QString&, const QString&) { return m_openAnswer; };
        // Never the user's own settings.
        s.settingsFile = settingsFile.isEmpty()
            ? QString::fromStdU16String(
                (m_dir->path() / ("settings" + std::to_string(++m_settingsCount) + ".ini")).u16string())
            : settingsFile;
        // No system fonts by default, which keeps the tests independent of the machine. The two
        // tests of the font list replace this function after calling services().
        s.systemFonts = [] { return std::vector<platform::SystemFont> {}; };
        return s;
    }

    // Starts the records afresh, so a count checked afterwards belongs to this dialog. Making a
    // second dialog in the same test drops what the first one recorded.
    std::unique_ptr<ExportDialog> makeDialog(const QString& settingsFile = {})
    {
        m_messages.clear();
        m_copied.clear();
        return std::make_unique<ExportDialog>(m_fontData, m_halfFont, services(settingsFile));
    }

    // The job quorvel-cli's own parser makes of the options equivalent to the choices.
    job::Request commandLineJob(const ExportChoices& c, const QString& text)
    {
        std::vector<std::string> args = cliArguments(c, { m_font, m_halfFont });
        // Ends the options, so that a text beginning with a dash is still taken as the operand.
        args.push_back("--");
        args.push_back(text.toStdString());
        const cli::Options options = cli::parseOptions(args);
        // QVERIFY leaves a function with a plain return and cannot be used in one that returns a
        // value. A parse failure here therefore aborts the whole run with the parser's message.
        if (options.action != cli::Action::Run)
            qFatal("not a run: %s", options.error.c_str());
        cli::Environment env;
        // The path is built from the decoded text, not from the raw bytes, so its reading does not
        // hang on the platform's narrow encoding.
        env.pathFromArgument
            = [](const std::string& s) { return std::filesystem::path(text::fromUtf8(s).text); };
        return cli::jobRequest(options, env);
    }

private slots:
    // QtTest calls this once before the other tests and skips them when a check in it fails, so
    // they can rely on m_dir, m_font and m_fontData.
    void initTestCase()
    {
        m_dir = std::make_unique<test::TempDir>();
        m_font = m_dir->path() / kFontFileName;
        // Only 汉 and 字 have glyphs: every other character is blank.
        std::vector<std::uint8_t> bytes(test::testFontBytes().size());
        const Glyph han = test::diagonalGlyph(), zi = test::cornerGlyph();
        // The offset is the glyph's index times the 32 bytes of 16x16 dots. 汉 is row 26, cell 26
        // of GB2312: 25 * 94 + 25 = 2375, so it starts at byte 76,000.
        std::copy(han.begin(), han.end(), bytes.begin() + 2375 * 32);
        // 字 is row 55, cell 54: 54 * 94 + 53 = 5129, which starts at byte 164,128. The image has
        // to be long enough for the 32 bytes from there, because std::copy does not check.
        std::copy(zi.begin(), zi.end(), bytes.begin() + 5129 * 32);
        test::writeFile(m_font, bytes);
        const ImageLoad load = loadWindowFont(m_font);
        QVERIFY(load.ok());
        m_fontData = load.font;
    }

    // The dialog's choices are the job of the equivalent command line, and
    // what "复制" and "另存为…" give is what that job writes.
    void copyAndSaveGiveTheCommandLinesJob_data()
    {
        // The column names and types must match the QFETCH lines of the test itself, which finds
        // the values by name.
        QTest::addColumn<ExportChoices>("choices");
        QTest::addColumn<QString>("text");
        // Chosen so that the selection options have something to do: 字 comes before 汉 although its
        // glyph index is higher (5129 against 2375), 字 occurs twice, and a space and a letter
        // stand between them.
        const QString text = QStringLiteral("字汉 a字");
        QTest::newRow("c, defaults") << choices(Format::C) << text;
        QTest::newRow("c, pages lsb, keil")
            << choices(Format::C, { Scan::Pages, BitOrder::Lsb }, Target::Keil) << text;
        QTest::newRow("c, columns inverted, sdcc")
            << choices(Format::C, { Scan::Columns, BitOrder::Lsb, true }, Target::Sdcc) << text;
        QTest::newRow("header, bands, avr") << choices(Format::Header, { Scan::Bands }, Target::Avr) << text;
        QTest::newRow("binary, rows lsb") << choices(Format::Binary, { Scan::Rows, BitOrder::Lsb }) << text;
        QTest::newRow("binary, pages inverted")
            << choices(Format::Binary, { Scan::Pages, BitOrder::Lsb, true }) << text;
        QTest::newRow("asm, keil") << choices(Format::Assembler, {}, Target::Keil) << text;
        QTest::newRow("asm, sdcc, a C target") << choices(Format::Assembler, {}, Target::Avr) << text;
        QTest::newRow("dot picture inverted")
            << choices(Format::Text, { Scan::Rows, BitOrder::Msb, true }) << text;
        QTest::newRow("panels") << choices(Format::Panels) << text;
        QTest::newRow("u8g2") << choices(Format::U8g2) << text;
        QTest::newRow("lvgl") << choices(Format::Lvgl) << text;
        QTest::newRow("lvgl-bin") << choices(Format::LvglBinary) << text;
        // Choices kept from another format, which this one does not take.
        ExportChoices unused = choices(Format::Binary, { Scan::Pages, BitOrder::Lsb }, Target::Keil);
        unused.format.name = "lcd";
        QTest::newRow("binary, a name and a target it does not take") << unused << text;
        // The name and the target set for the previous row are still there, so this row carries
        // them as well as a layout into a format that takes its own.
        unused.format.format = Format::Panels;
        unused.format.layout.invert = true;
        QTest::newRow("panels, a layout it does not take") << unused << text;
        ExportChoices named = choices(Format::C);
        named.format.name = "font_16";
        named.selection.sorted = true;
        QTest::newRow("c, named, sorted") << named << text;
        ExportChoices unique = choices(Format::Binary);
        unique.selection.unique = true;
        QTest::newRow("binary, unique") << unique << text;
        // 甲 is a GBK character whose glyph in the test's image is all blank. Without strict the
        // job still goes ahead; the same text with strict is a row of its own below.
        QTest::newRow("c, a blank glyph") << choices(Format::C) << QStringLiteral("汉甲字");
        ExportChoices strict = choices(Format::C);
        strict.strict = true;
        QTest::newRow("strict, all there") << strict << text;
        QTest::newRow("strict, a blank glyph") << strict << QStringLiteral("汉甲字");
        // U+1F600 is outside GBK and takes two UTF-16 units, so this is a character that cannot be
        // looked up at all, not one whose glyph is blank.
        QTest::newRow("strict, not GBK") << strict << QStringLiteral("汉\U0001F600字");
        // A job with nothing to draw, since only half-width characters are given and half-width
        // glyphs are not asked for.
        QTest::newRow("no double-byte character") << choices(Format::C) << QStringLiteral("abc");

        // Fonts of other kinds and sizes.
        const QString mixed = QStringLiteral("Ab 1汉字?");
        // The source stays the window's font. The glyphs then come from m_halfFont, which both
        // ways of building the job are given beside the main font.
        ExportChoices half = choices(Format::C);
        half.selection.halfWidth = true;
        QTest::newRow("half-width, the window's ASC16") << half << mixed;
        ExportChoices image = choices(Format::Text);
        image.fontSource = FontSource::Image;
        // Here the half-width image is itself the chosen font, named by path, where the row before
        // reached it through the window's font.
        image.fontPath = m_halfFont;
        image.selection.halfWidth = true;
        QTest::newRow("font image, half-width") << image << mixed;
        ExportChoices ttf = choices(Format::C, { Scan::Pages, BitOrder::Lsb });
        ttf.fontSource = FontSource::File;
        ttf.fontPath = kUming;
        ttf.size = 24;
        QTest::newRow("TrueType at 24") << ttf << mixed;
        ExportChoices face = choices(Format::C);
        face.fontSource = FontSource::System;
        face.fontPath = kUming;
        // The .ttc is a collection, so the path alone does not name a font. The command line has
        // no list of system fonts: it has to reach the same one by path and face number.
        face.fontFace = 1;
        face.size = 12;
        QTest::newRow("system font, face 1, 12") << face << mixed;
        // A mixed table with Unicode keys and the lookup code, the ASCII
        // glyphs from the drawn font itself.
        ExportChoices lookup = choices(Format::C, { Scan::Pages, BitOrder::Lsb }, Target::Sdcc);
        lookup.fontSource = FontSource::File;
        lookup.fontPath = kUming;
        lookup.format.codes = CodeKeys::Unicode;
        lookup.format.lookup = true;
        lookup.selection.withAscii = true;
        QTest::newRow("c, mixed, unicode, lookup") << lookup << mixed;
        // From here the same choices are changed step by step: each row differs from the one
        // before only in the lines between them, and everything else, such as the target and the
        // lookup, is carried along.
        lookup.format.format = Format::Header;
        lookup.format.codes = CodeKeys::Gbk;
        QTest::newRow("header, mixed, gbk, lookup") << lookup << mixed;
        // Kept from c, which takes them: u8g2 takes none of the three.
        lookup.format.format = Format::U8g2;
        QTest::newRow("u8g2, a lookup it does not take") << lookup << mixed;
        // Half-width glyphs alone exclude a mixed table that was kept.
        lookup.format.format = Format::C;
        // withAscii is still set from the rows above, so both selections are on at once. The
        // dialog's job and the command line's must settle that in the same way.
        lookup.selection.halfWidth = true;
        QTest::newRow("c, half-width and a kept mixed table") << lookup << mixed;
        ExportChoices hex = choices(Format::Binary, { Scan::Columns, BitOrder::Lsb, true });
        hex.fontSource = FontSource::File;
        hex.fontPath = kUnifont;
        // The .hex font's glyphs are 16 dots high, so it is asked for at its own size.
        hex.size = 16;
        hex.selection.halfWidth = true;
        QTest::newRow(".hex, half-width") << hex << mixed;

        // Proportional advances: from a drawn font, for the formats that take them.
        ExportChoices proportional = choices(Format::U8g2);
        // No size is given, so the default of 16 applies until a later row sets one.
        proportional.fontSource = FontSource::File;
        proportional.fontPath = kMicroHei;
        proportional.format.proportional = true;
        proportional.selection.withAscii = true;
        QTest::newRow("u8g2, proportional, mixed") << proportional << mixed;
        proportional.format.format = Format::Lvgl;
        QTest::newRow("lvgl, proportional, mixed") << proportional << mixed;
        proportional.format.format = Format::LvglBinary;
        // The path stays kMicroHei's: only the way the font was chosen changes, together with the
        // size and the format.
        proportional.fontSource = FontSource::System;
        proportional.size = 12;
        QTest::newRow("lvgl-bin, proportional, system font") << proportional << mixed;
        proportional.format.format = Format::Text;
        proportional.fontPath = kUnifont;
        proportional.size = 16;
        QTest::newRow("dot picture, proportional, .hex") << proportional << mixed;
        // Kept, where it cannot be had: a format without it, a font image.
        proportional.format.format = Format::C;
        QTest::newRow("c, a kept proportional it does not take") << proportional << mixed;
        proportional.format.format = Format::U8g2;
        // fontPath still names the .hex file from the rows above. With the window as the source it
        // has to be ignored, along with the proportional switch.
        proportional.fontSource = FontSource::Window;
        proportional.selection.withAscii = false;
        QTest::newRow("u8g2, a kept proportional and the window's image") << proportional << mixed;
    }

    // Works in three steps. The dialog's job is compared field by field with the command line's;
    // the command line's job is then run directly to get the expected bytes; last, a real dialog
    // copies and saves, and the clipboard text, the file and the preview are compared with those
    // bytes.
    void copyAndSaveGiveTheCommandLinesJob()
    {
        QFETCH(ExportChoices, choices);
        QFETCH(QString, text);
        const job::Request request = commandLineJob(choices, text);
        job::Request dialogs = jobRequest({ choices, text.toStdU16String(), m_fontData, m_halfFont });
        // The window's own font, which the dialog has open, has no path in its job.
        if (dialogs.font.path.empty() && choices.fontSource == FontSource::Window)
            dialogs.font.path = m_font;
        QCOMPARE(QString::fromStdString(describe(dialogs)), QString::fromStdString(describe(request)));

        OutputSink sink;
        // The job takes its characters through a callback, so the text is handed to the selector
        // here rather than read from the request.
        const job::Report report = job::run(
            request, openGlyphFont,
            [&](Selector& selector) {
                selector.take(text.toStdU16String());
                return true;
            },
            sink);
        // Both outcomes are legitimate for some row. Any other means that the expected output
        // could not be made, and comparing with it would prove nothing.
        QVERIFY(report.outcome == job::Outcome::Written || report.outcome == job::Outcome::Refused);
        const std::string want = std::move(sink.collected());

        auto dialog = makeDialog();
        dialog->setInputText(text);
        dialog->setChoices(choices);
        dialog->copy();
        const auto saved = m_dir->path() / "saved.out";
        // All rows save under the same name. Without this, a file left by an earlier row could
        // pass for this row's output; removing one that is not there is no error.
        std::filesystem::remove(saved);
        m_saveAnswer = QString::fromStdU16String(saved.u16string());
        dialog->saveAs();
        // Checked before the branch below because it holds for each row: a strict refusal goes to
        // the status line and not to a message box.
        QVERIFY(m_messages.empty());

        if (want.empty()) {
            // Refused (strict) or nothing to write: nothing copied or saved,
            // and a refusal shows in red.
            QVERIFY(m_copied.empty());
            QVERIFY(!std::filesystem::exists(saved));
            // An empty output has two causes that the status must tell apart. "abc" is written
            // with no glyphs and is no fault, while strict with 甲 is refused and is one.
            QCOMPARE(dialog->statusIsFault(), report.outcome == job::Outcome::Refused);
            return;
        }
        QCOMPARE(m_copied.size(), std::size_t { 1 });
        // A clipboard text cannot carry raw bytes, so a binary format is copied as C text. The
        // saved file gets the bytes themselves, as the comparison after this shows.
        if (formatInfo(choices.format.format).binary)
            QCOMPARE(m_copied[0], QString::fromLatin1(bytesAsCText(want)));
        else
            QCOMPARE(m_copied[0].toStdString(), want);
        QCOMPARE(readAll(saved), want);
        // The preview catches up with the same output.
        QTRY_VERIFY(dialog->previewCurrent());
        // Compared with the copied text and not with the file, so for a binary format the preview
        // must show the C text too.
        QCOMPARE(dialog->previewText(), m_copied[0]);
        QVERIFY(!dialog->statusIsFault());
    }

    // The preview follows a choice made in its control; a bad array name
    // shows at once and nothing is made of it.
    void previewFollowsTheControls()
    {
        auto dialog = makeDialog();
        dialog->setInputText(QStringLiteral("汉字"));
        // The preview is brought up to date after the change, not within setInputText. QTRY_VERIFY
        // runs the event loop until it is; reading previewText() before that could give the old
        // output.
        QTRY_VERIFY(dialog->previewCurrent());
        // With no name typed, the array is hz and its count macro is the name in capitals.
        QVERIFY(dialog->previewText().contains(QStringLiteral("hz[HZ_COUNT]")));
        auto* format = dialog->findChild<QComboBox*>("exportFormat");
        // Items are found by the enum value they carry, so the test depends neither on their order
        // nor on their labels.
        format->setCurrentIndex(format->findData(int(Format::Header)));
        // The choice itself changes at once, without waiting for the preview.
        QCOMPARE(dialog->choices().format.format, Format::Header);
        QTRY_VERIFY(dialog->previewCurrent());
        QVERIFY(dialog->previewText().contains(QStringLiteral("extern")));
        auto* scan = dialog->findChild<QComboBox*>("exportScan");
        scan->setCurrentIndex(scan->findData(int(Scan::Pages)));
        // A scan brings its own bit order.
        QCOMPARE(dialog->choices().format.layout.bitOrder, BitOrder::Lsb);

        auto* name = dialog->findChild<QLineEdit*>("exportName");
        // Typing replaces the selection, so the name becomes exactly "2x". It starts with a digit
        // and so cannot be a C identifier.
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("2x"));
        QCOMPARE(dialog->choices().format.name, std::string("2x"));
        QVERIFY(!dialog->findChild<QLabel*>("exportNameProblem")->text().isEmpty());
        QTRY_VERIFY(dialog->previewCurrent());
        QVERIFY(dialog->statusIsFault());
        QVERIFY(!dialog->findChild<QPushButton*>("exportCopy")->isEnabled());
        // Called directly because the disabled button could not be clicked: copy() has to refuse
        // by itself, as it can also be reached by other ways such as the Return key.
        dialog->copy();
        QVERIFY(m_copied.empty());
    }

    // The proportional box is offered for the formats that take it with a
    // drawn font, and checking it changes the output to the advances' one.
    void proportionalIsOfferedWhereItCanBeHad()
    {
        auto dialog = makeDialog();
        dialog->setInputText(QStringLiteral("il汉"));
        auto* box = dialog->findChild<QCheckBox*>("exportProportional");
        QVERIFY(!box->isEnabled()); // c, the window's font
        ExportChoices c = choices(Format::U8g2);
        dialog->setChoices(c);
        QVERIFY(!box->isEnabled()); // a font image has no advances
        c.fontSource = FontSource::File;
        c.fontPath = kMicroHei;
        c.selection.withAscii = true;
        dialog->setChoices(c);
        QVERIFY(box->isEnabled());
        QTRY_VERIFY(dialog->previewCurrent());
        // Kept from before the click, to show that the box changes the output and not only the
        // choice.
        const QString cells = dialog->previewText();
        // A click, as the user makes it, has an effect only on an enabled box, hence the check of
        // isEnabled() above.
        box->click();
        QVERIFY(dialog->choices().format.proportional);
        QTRY_VERIFY(dialog->previewCurrent());
        QVERIFY(dialog->previewText() != cells);
        QVERIFY(!dialog->statusIsFault());
        auto* format = dialog->findChild<QComboBox*>("exportFormat");
        format->setCurrentIndex(format->findData(int(Format::Binary)));
        QVERIFY(!box->isEnabled());
        // Kept while the format does not take it.
        QVERIFY(box->isChecked());
    }

    // An output too long to lay out at once is built aside and shown when
    // ready, as is a shorter one set while it is being built.
    void longOutputIsShownWhenBuilt()
    {
        auto dialog = makeDialog();
        // unique is off, so the 3000 equal characters all count: 3000 glyphs of 32 bytes are
        // 96,000 bytes, and written as hexadecimal text they pass the 200,000 characters checked
        // below with ease.
        dialog->setInputText(QString(3000, QChar(u'汉')));
        // QTRY_VERIFY alone gives up after five seconds, which may be too short for an output of
        // this length on a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(dialog->previewCurrent(), 20000);
        QVERIFY(dialog->previewText().size() > 200000);
        QCOMPARE(dialog->previewText(), QString::fromStdString(dialog->currentResult().bytes));
        dialog->setInputText(QString(4000, QChar(u'字')));
        QTRY_VERIFY_WITH_TIMEOUT(dialog->previewCurrent(), 20000);
        dialog->setInputText(QStringLiteral("汉"));
        QTRY_VERIFY_WITH_TIMEOUT(dialog->previewCurrent(), 20000);
        QCOMPARE(dialog->previewText(), QString::fromStdString(dialog->currentResult().bytes));
        // One glyph is 32 bytes, so a preview below 1000 characters shows that nothing of the
        // 4000-character output is left in it.
        QVERIFY(dialog->previewText().size() < 1000);
    }

    // The controls say the option table's words, as the page does: its
    // choices with their tooltips, its switches' labels and its limits.
    void controlsSayTheOptionTablesWords()
    {
        auto dialog = makeDialog();
        const auto qs = [](std::u16string_view s) { return QString::fromStdU16String(std::u16string(s)); };
        // An equal count, and each of the table's values found in the box, together mean that no
        // choice is missing and none is extra. A failed check returns from this lambda only, but
        // QtTest has recorded it and the test fails.
        const auto listed = [&](const char* name, const std::vector<options::Choice>& choices) {
            auto* box = dialog->findChild<QComboBox*>(name);
            QCOMPARE(box->count(), int(choices.size()));
            for (const options::Choice& c : choices) {
                // findData gives -1 for an absent value, which is checked before the index is
                // used.
                const int i = box->findData(c.value);
                QVERIFY(i >= 0);
                QCOMPARE(box->itemText(i), qs(c.label));
                QCOMPARE(box->itemData(i, Qt::ToolTipRole).toString(), qs(c.tip));
            }
        };
        listed("exportFormat", options::formatChoices());
        listed("exportScan", options::scanChoices());
        listed("exportBitOrder", options::bitOrderChoices());
        listed("exportTarget", options::targetChoices());
        listed("exportCodes", options::codeKeysChoices());
        // Pairs each box's object name with the option whose words it must carry. A new switch in
        // the dialog needs a line here to be covered.
        for (const auto& [name, id] : { std::pair { "exportStrict", options::OptionId::Strict },
                 std::pair { "exportUnique", options::OptionId::Unique },
                 std::pair { "exportSorted", options::OptionId::Sort },
                 std::pair { "exportInvert", options::OptionId::Invert },
                 std::pair { "exportHalfWidth", options::OptionId::HalfWidth },
                 std::pair { "exportWithAscii", options::OptionId::WithAscii },
                 std::pair { "exportProportional", options::OptionId::Proportional },
                 std::pair { "exportLookup", options::OptionId::Lookup } }) {
            auto* box = dialog->findChild<QCheckBox*>(name);
            QCOMPARE(box->text(), qs(options::cliOption(id).label));
            QCOMPARE(box->toolTip(), qs(options::cliOption(id).tip));
        }
        auto* size = dialog->findChild<QSpinBox*>("exportSize");
        QCOMPARE(size->minimum(), options::cliOption(options::OptionId::Size).low);
        QCOMPARE(size->maximum(), options::cliOption(options::OptionId::Size).high);
    }

    void enterCopies()
    {
        auto dialog = makeDialog();
        dialog->setInputText(QStringLiteral("汉字"));
        dialog->show();
        // The key goes to the focused field of a window on the screen, so the window has to be
        // shown first.
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        auto* input = dialog->findChild<QLineEdit*>("exportInput");
        input->setFocus();
        QTest::keyClick(input, Qt::Key_Return);
        // There is no wait between the key and this check: the copy happens at once and does not
        // depend on the preview having caught up.
        QCOMPARE(m_copied.size(), std::size_t { 1 });
        QVERIFY(m_copied[0].startsWith(QStringLiteral("/* Made by Quorvel")));
    }

    // The installed fonts: those with Chinese glyphs first, those without
    // after them and marked; a font kept in the settings is chosen again.
    void systemFontsListChineseFontsFirst()
    {
        m_messages.clear();
        ExportServices s = services();
        // The last field says whether a font has Chinese glyphs, and nullopt that this is unknown.
        // The made-up paths need not exist, as the test looks only at the list. kUming appears
        // twice with different face numbers, so that path alone cannot tell the two entries apart.
        s.systemFonts = [] {
            return std::vector<platform::SystemFont> { { "DejaVu Sans", "Book", "/f/dejavu.ttf", 0, false },
                { "AR PL UMing CN", "Light", kUming, 0, true },
                { "Mystery", "", "/f/m.ttf", 0, std::nullopt },
                { "AR PL UMing TW", "Light", kUming, 2, true } };
        };
        ExportDialog dialog(m_fontData, m_halfFont, s);
        ExportChoices c = choices(Format::C);
        c.fontSource = FontSource::System;
        c.fontPath = kUming;
        // Face 2 of kUming is the fourth entry given, so the list must select "AR PL UMing TW" and
        // not the first entry with the same path.
        c.fontFace = 2;
        dialog.setChoices(c);
        auto* list = dialog.findChild<QComboBox*>("exportSystemFont");
        QStringList labels;
        for (int i = 0; i < list->count(); ++i)
            labels << list->itemText(i);
        // Only the font known to lack Chinese glyphs moves to the end and is marked. The unknown
        // one stays unmarked, and the others keep the order they were given in.
        QCOMPARE(labels,
            QStringList(
                { "AR PL UMing CN", "Mystery", "AR PL UMing TW", QStringLiteral("DejaVu Sans (无汉字)") }));
        QCOMPARE(list->currentText(), QStringLiteral("AR PL UMing TW"));
        list->setCurrentIndex(0);
        QCOMPARE(dialog.choices().fontPath, kUming);
        QCOMPARE(dialog.choices().fontFace, 0);
    }

    // The fonts installed here: each family once, the Chinese ones unmarked.
    void installedFontsOncePerFamily()
    {
        ExportServices s = services();
        // The real list of this machine in place of the empty one, so the names checked below
        // depend on the installed fonts.
        s.systemFonts = platform::systemFonts;
        ExportDialog dialog(m_fontData, m_halfFont, s);
        ExportChoices c = choices(Format::C);
        c.fontSource = FontSource::System;
        c.fontPath = kUming;
        dialog.setChoices(c);
        auto* list = dialog.findChild<QComboBox*>("exportSystemFont");
        QStringList labels;
        for (int i = 0; i < list->count(); ++i)
            labels << list->itemText(i);
        // removeDuplicates returns how many entries it took out, so zero means that no label
        // occurred twice.
        QCOMPARE(labels.removeDuplicates(), 0);
        QVERIFY(labels.contains(QStringLiteral("AR PL UMing CN")));
        QCOMPARE(list->currentText(), QStringLiteral("AR PL UMing CN"));
        // Filtering the marked labels out of the Nimbus ones must not lose any, which means each
        // of them is marked. With no such font installed both counts are zero and the check holds.
        QVERIFY(labels.filter(QStringLiteral("Nimbus")).filter(QStringLiteral("(无汉字)")).size()
            == labels.filter(QStringLiteral("Nimbus")).size());
    }

    void failedSaveSaysWhyAndLeavesNothing()
    {
        auto dialog = makeDialog();
        dialog->setInputText(QStringLiteral("汉字"));
        const auto folder = m_dir->path() / "no such folder";
        // The file name is valid but its folder does not exist, so the failure comes from writing
        // and not from the name.
        m_saveAnswer = QString::fromStdU16String((folder / "out.c").u16string());
        dialog->saveAs();
        QCOMPARE(m_messages.size(), std::size_t { 1 });
        QCOMPARE(m_messages[0].icon, platform::MessageIcon::Warning);
        QVERIFY(m_messages[0].text.contains(QStringLiteral("no such folder")));
        // A failed save must not create the folder on its way either.
        QVERIFY(!std::filesystem::exists(folder));
    }

    void badFontFileIsShownAsAMessage()
    {
        auto dialog = makeDialog();
        dialog->setInputText(QStringLiteral("汉字"));
        const auto bad = m_dir->path() / "bad.ttf";
        test::writeFile(bad, std::vector<std::uint8_t>(1000, 0x5A));
        // Set before the source is changed, because activating the file entry is what opens the
        // box that returns it.
        m_openAnswer = QString::fromStdU16String(bad.u16string());
        auto* source = dialog->findChild<QComboBox*>("exportFontSource");
        source->setCurrentIndex(source->findData(int(FontSource::File)));
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
        // test sends it itself.
        emit source->activated(source->currentIndex());
        QCOMPARE(dialog->choices().fontPath, bad);
        // The font is opened after the choice has been taken, so the message may come later. The
        // path, checked just above, is kept although the font cannot be opened.
        QTRY_COMPARE(m_messages.size(), std::size_t { 1 });
        QVERIFY(m_messages[0].text.contains(QStringLiteral("无法打开字体")));
        QVERIFY(dialog->statusIsFault());
        dialog->copy();
        QVERIFY(m_copied.empty());
    }

    void choicesComeBackFromTheSettingsFile()
    {
        const QString file = QString::fromStdU16String((m_dir->path() / "kept.ini").u16string());
        ExportChoices c = choices(Format::Assembler, { Scan::Bands, BitOrder::Lsb, true }, Target::Sdcc);
        c.format.name = "lcd_font";
        c.format.codes = CodeKeys::Unicode;
        c.format.lookup = true;
        c.selection.withAscii = true;
        c.selection.unique = true;
        c.strict = true;
        c.format.proportional = true;
        {
            // The dialog lives only in this block. It is gone before the next one reads the file,
            // so the choices can come back through the settings and no other way.
            auto dialog = makeDialog(file);
            dialog->setChoices(c);
            dialog->saveSettings();
        }
        auto again = makeDialog(file);
        QVERIFY(sameChoices(again->choices(), c));
        // The controls are checked as well as the choices: both have to be filled from the file.
        QCOMPARE(again->findChild<QComboBox*>("exportFormat")->currentData().toInt(), int(Format::Assembler));
        QCOMPARE(again->findChild<QLineEdit*>("exportName")->text(), QStringLiteral("lcd_font"));

        // A choice made in a control is kept without closing the dialog; the
        // folder of the last save comes back too.
        auto* format = again->findChild<QComboBox*>("exportFormat");
        format->setCurrentIndex(format->findData(int(Format::Header)));
        // The dialog may write the file a little after the choice, so this polls. QSettings is
        // constructed anew at each try, and "h" is the name under which the header format is
        // stored.
        QTRY_COMPARE(
            QSettings(file, QSettings::IniFormat).value("export/format").toString(), QStringLiteral("h"));
        const auto folder = m_dir->path() / "saves";
        std::filesystem::create_directory(folder);
        again->setInputText(QStringLiteral("汉"));
        m_saveAnswer = QString::fromStdU16String((folder / "font.h").u16string());
        again->saveAs();
        QVERIFY(std::filesystem::exists(folder / "font.h"));
        auto third = makeDialog(file);
        third->setInputText(QStringLiteral("汉"));
        // An empty answer cancels the box. Nothing is written, but m_saveStart has by then
        // received the proposed path, which is all that this dialog is for.
        m_saveAnswer.clear();
        third->saveAs();
        QCOMPARE(QFileInfo(m_saveStart).absolutePath(), QString::fromStdU16String(folder.u16string()));
        // The proposal joins the kept array name with the extension of the kept format, here the
        // header chosen in the second dialog.
        QCOMPARE(QFileInfo(m_saveStart).fileName(), QStringLiteral("lcd_font.h"));
    }

    // A controller's preset sets the scan and the bit order; a scan chosen by
    // hand that is not the preset's leaves it for "自定".
    void controllerPresetSetsTheLayout()
    {
        const auto dialog = makeDialog();
        dialog->setChoices(choices(Format::C));
        auto* controller = dialog->findChild<QComboBox*>("exportController");
        auto* scan = dialog->findChild<QComboBox*>("exportScan");
        auto* bitOrder = dialog->findChild<QComboBox*>("exportBitOrder");
        QVERIFY(controller && scan && bitOrder);
        QCOMPARE(controller->currentText(), QStringLiteral("自定"));
        // The count includes 自定 itself.
        QCOMPARE(controller->count(), 11);
        controller->setCurrentIndex(controller->findText(QStringLiteral("SSD1306")));
        QCOMPARE(Scan(scan->currentData().toInt()), Scan::Pages);
        QCOMPARE(BitOrder(bitOrder->currentData().toInt()), BitOrder::Lsb);
        // The second preset sets the opposite scan and bit order, which shows that a preset
        // replaces both values whatever they were before.
        controller->setCurrentIndex(controller->findText(QStringLiteral("ST7920")));
        QCOMPARE(Scan(scan->currentData().toInt()), Scan::Rows);
        QCOMPARE(BitOrder(bitOrder->currentData().toInt()), BitOrder::Msb);
        // The bit order alone is enough: rows with lsb is not the layout ST7920 has just set, so
        // the preset no longer applies.
        bitOrder->setCurrentIndex(bitOrder->findData(int(BitOrder::Lsb)));
        QCOMPARE(controller->currentText(), QStringLiteral("自定"));
    }

    void corruptSettingsFileGivesTheDefaults_data()
    {
        QTest::addColumn<QByteArray>("content");
        // The length is given because the data starts with a zero byte: taken as a C string it
        // would be empty, and the test would read that as the folder case. 11 counts the ten bytes
        // written and the literal's closing zero.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe\x01[\x80\x81]=\x00", 11);
        QTest::newRow("nonsense values")
            << QByteArray("[export]\nformat=pdf\nsize=-3\nscan=\nname=1 2\nfontSource=file\n");
        // The key is a known one, but outside the [export] group it must not be taken for
        // export/format.
        QTest::newRow("no group") << QByteArray("format=h\n");
        // Empty content is the sign for the test to make a folder where the settings file should
        // be.
        QTest::newRow("a folder") << QByteArray();
    }

    void corruptSettingsFileGivesTheDefaults()
    {
        QFETCH(QByteArray, content);
        const auto path = m_dir->path() / ("corrupt" + std::to_string(++m_settingsCount) + ".ini");
        if (content.isEmpty())
            std::filesystem::create_directory(path);
        else
            test::writeFile(path, std::vector<std::uint8_t>(content.begin(), content.end()));
        auto dialog = makeDialog(QString::fromStdU16String(path.u16string()));
        QVERIFY(sameChoices(dialog->choices(), ExportChoices {}));
    }

    // A line that cannot be parsed costs only itself: the other keys keep
    // their values, and a save keeps them in the file.
    void oneBadLineKeepsTheOtherChoices()
    {
        const auto path = m_dir->path() / "oneBadLine.ini";
        // Two lines have no usable key, and they stand between good ones so that keys both before
        // and after them are tested. size=99 parses as a line, but its value is not accepted.
        test::writeFile(path,
            std::string("[export]\nformat=h\nscan=pages\nthis line is no key\nname=lcd_font\n=\n"
                        "unique=true\nsize=99\n"));
        const QString file = QString::fromStdU16String(path.u16string());
        ExportChoices expected;
        expected.format.format = Format::Header;
        // The file names only the scan. The bit order follows from it, so pages gives lsb here
        // just as choosing it in the control does.
        expected.format.layout = { Scan::Pages, BitOrder::Lsb, false };
        expected.format.name = "lcd_font";
        expected.selection.unique = true;
        {
            auto dialog = makeDialog(file);
            QVERIFY(sameChoices(dialog->choices(), expected));
            dialog->saveSettings();
        }
        QSettings kept(file, QSettings::IniFormat);
        QCOMPARE(kept.value("export/format").toString(), QStringLiteral("h"));
        QCOMPARE(kept.value("export/scan").toString(), QStringLiteral("pages"));
        QCOMPARE(kept.value("export/name").toString(), QStringLiteral("lcd_font"));
        // The file had 99. The choice fell back to the default of 16, and the save writes that
        // value in its place.
        QCOMPARE(kept.value("export/size").toString(), QStringLiteral("16"));
    }

    // Ctrl+S and the menu item after the four toggles open the dialog with
    // the input box's text; the item hides and shows with the toggles.
    void mainWindowOpensTheDialog()
    {
        Form1Services s;
        // Does nothing, so that a message cannot stop the test in a modal box waiting for an
        // answer.
        s.messageBox = [](QWidget*, const QString&, platform::MessageIcon, const QString&) {};
        s.exportServices = services();
        Form1 form(s);
        // The window's half-width font is the build's ASC16 beside the test.
        QVERIFY(form.load(m_font, QStringLiteral("汉字")));
        form.show();
        // A shortcut is only delivered to the active window, so the key press has to wait for
        // this.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
        // The pointer is used again after close() below, so closing must hide this dialog and not
        // delete it.
        ExportDialog* dialog = form.exportDialog();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        // Not modal, so the main window stays usable, and its text can change while the dialog
        // exists.
        QVERIFY(!dialog->isModal());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("导出字模"));
        QCOMPARE(dialog->findChild<QLineEdit*>("exportInput")->text(), QStringLiteral("汉字"));

        const QList<QAction*> items = form.trayMenu()->actions();
        // Positions count from zero: 0 to 3 are the four toggles, so 4 is directly after them. The
        // neighbours on both sides are checked too, which would show an item slipped in between.
        QCOMPARE(items.at(4)->objectName(), QStringLiteral("mnuTrayExport"));
        QCOMPARE(items.at(4)->text(), QStringLiteral("导\u3000出…"));
        QCOMPARE(items.at(3)->objectName(), QStringLiteral("MnuTray12864"));
        QCOMPARE(items.at(5)->objectName(), QStringLiteral("mnuTrayPicture"));
        QCOMPARE(items.at(6)->objectName(), QStringLiteral("mnuTrayRestore"));
        dialog->close();
        // Changed while the dialog is closed. Opening it again has to take the new text over and
        // not show the one it had.
        form.findChild<QLineEdit*>("Text1")->setText(QStringLiteral("字"));
        items.at(4)->trigger();
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->findChild<QLineEdit*>("exportInput")->text(), QStringLiteral("字"));

        form.tray()->restore(); // into the notification area: the toggles go
        QVERIFY(!items.at(3)->isVisible());
        QVERIFY(!items.at(4)->isVisible());
        // The second call brings the window back, and the toggles and the export item have to
        // return together.
        form.tray()->restore();
        QVERIFY(items.at(3)->isVisible());
        QVERIFY(items.at(4)->isVisible());
    }
};

// Supplies main() with a QApplication, which widgets need. The class is declared in this source
// file and uses Q_OBJECT, so its generated moc code has to be included after it.
QTEST_MAIN(ExportDialogTest)
#include "exportdialog_test.moc"
