// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/startup.h"
#include "glyph/font/fontfile.h"
#include "glyph/text/textunits.h"
#include "paneltext.h"
#include "tempfiles.h"
#include "testfont.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// Records every call the app layer makes on the window, in order.
class RecordingView : public FormView {
public:
    std::vector<std::string> calls;
    std::u16string input;
    std::string boxes[3] = { "placeholder 0", "placeholder 1", "placeholder 2" }; // Text2(0..2)
    std::u16string panels[4];
    std::u16string generateCaption;
    std::string warningTitle, warningText;
    std::u16string trayInfo;
    std::shared_ptr<const ImageFont> font;
    std::unique_ptr<Generator> generator;
    int previewCount = -1;

    void setOutputText(Panel panel, std::string text) override
    {
        const std::size_t box = panelIndex(panel) - 1;
        calls.push_back("box" + std::to_string(box) + (text.empty() ? "=empty" : "=text"));
        boxes[box] = std::move(text);
    }
    std::u16string inputText() const override { return input; }
    void setInputText(std::u16string_view text) override
    {
        calls.push_back(text.empty() ? "input=empty" : "input=text");
        input = text;
    }
    void focusInput() override { calls.push_back("focus"); }
    void setGenerateCaption(std::u16string_view caption) override
    {
        calls.push_back("command1");
        generateCaption = caption;
    }
    void setPanelCaption(Panel panel, std::u16string_view caption) override
    {
        calls.push_back("panel" + std::to_string(panelIndex(panel)));
        panels[panelIndex(panel)] = caption;
    }
    std::u16string caption() const override { return u"Quorvel软件"; }
    void showWarning(const std::string& title, const std::string& text) override
    {
        calls.push_back("warning");
        warningTitle = title;
        warningText = text;
    }
    void useFont(std::shared_ptr<const ImageFont> f) override
    {
        calls.push_back("font");
        font = f;
        generator = std::make_unique<Generator>(f);
    }
    void generate() override
    {
        calls.push_back("generate");
        generateCommand(*generator, *this);
    }
    void trayShowInfo(std::u16string_view info) override
    {
        calls.push_back("tray");
        trayInfo = info;
    }
    void drawShape(const Generator& g) override
    {
        calls.push_back("drawShape");
        previewCount = g.chineseCount();
        EXPECT_TRUE(g.hData().empty() || g.hData().size() != static_cast<std::size_t>(g.chineseCount()))
            << "the grid is built before the glyphs are looked up";
    }
    void colourPreview(const Generator& g) override
    {
        calls.push_back("colour");
        EXPECT_EQ(g.hData().size(), static_cast<std::size_t>(g.chineseCount()));
    }
};

class StartUp : public ::testing::Test {
protected:
    // The test font cut or padded to the given length.
    fs::path writeFont(std::size_t length)
    {
        std::vector<std::uint8_t> bytes = test::testFontBytes();
        bytes.resize(length);
        const fs::path path = m_dir / kFontFileName;
        test::writeFile(path, bytes);
        return path;
    }

    test::TempDir m_dir;
};

const std::vector<std::string> kPrelude { "font", "box0=empty", "box1=empty", "box2=empty", "command1",
    "panel0", "panel1", "panel2", "panel3" };

std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

constexpr const char* kTitle = "HZK16.GBK (748 KB (766,080 字节))未找到!!  - -!";
constexpr const char* kText = "\r\n请将汉字库文件HZK16.GBK (748 KB (766,080 字节))放入当前目录中!";

TEST_F(StartUp, MissingOrWrongFontWarnsAndStopsThere)
{
    struct Case {
        const char* what;
        std::optional<std::size_t> length; // none: no file at all
        const char* line; // the warning's line after kText
    };
    const Case cases[] = {
        // clang-format off
        {"missing",      std::nullopt, ""},
        {"empty",        0,            ""},
        {"one byte",     1,            "\r\n现有文件的长度是 1 字节,不是 766,080 字节。"},
        {"1 byte short", 766079,       "\r\n现有文件的长度是 766,079 字节,不是 766,080 字节。"},
        {"1 byte long",  766081,       "\r\n现有文件的长度是 766,081 字节,不是 766,080 字节。"},
        {"GB2312",       282752,       "\r\n现有文件的长度是 282,752 字节,不是 766,080 字节。"},
        {"24-dot GBK",   1723680,      "\r\n现有文件的长度是 1,723,680 字节,不是 766,080 字节。"},
        // clang-format on
    };
    for (const Case& c : cases) {
        fs::remove(m_dir / kFontFileName);
        const fs::path path = c.length ? writeFont(*c.length) : m_dir / kFontFileName;
        RecordingView view;
        EXPECT_FALSE(startUp(view, path, u"汉字")) << c.what;
        EXPECT_EQ(view.calls, std::vector<std::string> { "warning" }) << c.what;
        EXPECT_EQ(view.warningTitle, kTitle) << c.what;
        EXPECT_EQ(view.warningText, std::string(kText) + c.line) << c.what;
        EXPECT_EQ(view.boxes[0], "placeholder 0") << "nothing after the warning runs";
    }
}

// The warning says what is wrong with the file there, in the system's words where it has them.
TEST(FontWarning, TextOfEachFailure)
{
    const fs::path file = "HZK16.GBK";
    struct Case {
        FontFileError error;
        std::string line;
    };
    const Case cases[] = {
        { { FontFileFailure::Missing, "No such file or directory", file }, "" },
        { { FontFileFailure::NotAFile, "Is a directory", file },
            "\r\n现有的 HZK16.GBK 不是一个文件(例如是一个目录)。" },
        { { FontFileFailure::Unreadable, "Permission denied", file },
            "\r\n现有文件无法读取: Permission denied" },
        { { FontFileFailure::WrongLength, "", file, 1073741824 },
            "\r\n现有文件的长度是 1,073,741,824 字节,不是 766,080 字节。" },
    };
    EXPECT_EQ(fontWarningTitle(), kTitle);
    for (const Case& c : cases)
        EXPECT_EQ(fontWarningText(c.error), kText + c.line);
}

TEST(WindowFont, OnlyTheSixteenDotGbkImage)
{
    test::TempDir dir;
    const ImageLoad load = loadWindowFont(dir.write(kFontFileName, std::string(766080, '\x01')));
    ASSERT_TRUE(load.ok());
    EXPECT_EQ(load.font->shape(), kWindowFontShape);
    EXPECT_EQ(load.font->description(), kFontFileName);
    EXPECT_NO_THROW(Generator { load.font });
    // Its generator stores 32-byte glyphs: it takes no other image.
    const auto other = std::make_shared<const ImageFont>(
        ImageShape { ImageKind::Gb2312, 16 }, std::vector<std::uint8_t>(282752), "HZK16.GB2312");
    EXPECT_THROW(Generator { other }, std::invalid_argument);
}

TEST_F(StartUp, WithoutArgumentsEmptiesTheBoxesSetsCaptionsAndShowsTheBalloon)
{
    RecordingView view;
    ASSERT_TRUE(startUp(view, writeFont(ImageShape {}.fileBytes()), u""));
    EXPECT_EQ(view.calls, concat(kPrelude, { "tray" }));
    for (const auto& box : view.boxes)
        EXPECT_TRUE(box.empty());
    EXPECT_EQ(view.generateCaption, u"生成字模");
    EXPECT_EQ(view.panels[0], u"字体预览");
    EXPECT_EQ(view.panels[1], u"汉字内码列表");
    EXPECT_EQ(view.panels[2], u"240*128    JD240128-7 ");
    EXPECT_EQ(view.panels[3], u"128* 64    JD12864C-1 ");
    EXPECT_EQ(view.trayInfo, u"软件[Quorvel软件]已运行!");
}

TEST_F(StartUp, ArgumentTextIsTheInputAndIsConvertedBeforeTheBalloon)
{
    RecordingView view;
    ASSERT_TRUE(startUp(view, writeFont(ImageShape {}.fileBytes()), u" a汉 字 "));
    EXPECT_EQ(view.input, u" a汉 字 ") << "used unchanged";
    EXPECT_EQ(view.calls,
        concat(kPrelude,
            { "input=text", "generate", "drawShape", "box1=text", "colour", "box2=text", "box0=text",
                "tray" }));
    EXPECT_EQ(view.previewCount, 2);

    // The builders' texts of the font's own glyphs: 汉 the diagonal, 字 the corner.
    const std::vector<Glyph> h { test::diagonalGlyph(), test::cornerGlyph() };
    const std::vector<Glyph> v { test::verticalOf(h[0]), test::verticalOf(h[1]) };
    EXPECT_EQ(view.boxes[1], test::glyphTextOf(u"汉字", h));
    EXPECT_EQ(view.boxes[2], test::glyphTextOf(u"汉字", v));
    EXPECT_EQ(view.boxes[0], test::codeListOf(u"汉字"));
    EXPECT_EQ(view.generator->hData(), h);
}

TEST_F(StartUp, ArgumentWithoutChineseEmptiesTheInputAndStillShowsTheBalloon)
{
    RecordingView view;
    ASSERT_TRUE(startUp(view, writeFont(ImageShape {}.fileBytes()), u"abc"));
    EXPECT_EQ(view.calls,
        concat(kPrelude, { "input=text", "generate", "box1=empty", "box2=empty", "input=empty", "tray" }));
    EXPECT_TRUE(view.input.empty());
}

TEST_F(StartUp, EmptySelectionKeepsTheCodeListAndFocusesAnEmptyInput)
{
    RecordingView view;
    ASSERT_TRUE(startUp(view, writeFont(ImageShape {}.fileBytes()), u"汉字"));
    const std::string codeList = view.boxes[0];
    ASSERT_FALSE(codeList.empty());

    for (const std::u16string input : { u"abc 123", u"", u"😀" }) {
        view.calls.clear();
        view.input = input;
        view.generate();
        const std::string last = input.empty() ? "focus" : "input=empty";
        EXPECT_EQ(view.calls, (std::vector<std::string> { "generate", "box1=empty", "box2=empty", last }));
        EXPECT_EQ(view.boxes[0], codeList) << "the code list stays";
        EXPECT_EQ(view.generator->hData().size(), 2u) << "HData stays";
    }
}

TEST_F(StartUp, InputBeyondTheLargestCountIsCutWithAWarning)
{
    const fs::path font = writeFont(ImageShape {}.fileBytes());
    for (const std::size_t count : { std::size_t { 32767 }, std::size_t { 32768 }, std::size_t { 40000 } }) {
        RecordingView view;
        ASSERT_TRUE(startUp(view, font, u""));
        view.calls.clear();
        view.input.assign(count, u'汉');
        view.generate();
        EXPECT_EQ(view.generator->chineseCount(), 32767) << count;
        if (count == 32767) {
            EXPECT_EQ(view.calls.back(), "box0=text") << "no warning when everything fits";
            continue;
        }
        EXPECT_EQ(view.calls.back(), "warning") << "after the outputs are filled";
        EXPECT_EQ(view.warningTitle, "Quorvel软件");
        EXPECT_EQ(view.warningText,
            "只转换了前 32,767 个汉字,其余 " + text::grouped(count - 32767) + " 个没有转换。");
    }
}

} // namespace
} // namespace quorvel
