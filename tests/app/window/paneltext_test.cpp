// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/paneltext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace quorvel {
namespace {

std::vector<std::u16string> rows(const PanelText& t)
{
    std::vector<std::u16string> out;
    for (std::size_t r = 0; r < t.rowCount(); ++r) {
        const PanelText::Row row = t.row(r);
        out.push_back(t.text().substr(row.begin, row.end - row.begin));
    }
    return out;
}

TEST(PanelText, LinesEndInCrLfOrLfAndAnEmptyTextIsOneRow)
{
    PanelText t;
    EXPECT_EQ(t.rowCount(), 1u);
    EXPECT_EQ(t.widestRow(), 0);
    t.setText(u"ab\r\n汉字\nc\r\n");
    EXPECT_EQ(rows(t), (std::vector<std::u16string> { u"ab", u"汉字", u"c", u"" }));
    EXPECT_EQ(t.widestRow(), 4);
    // A lone CR is a character of its line, not a line end.
    t.setText(u"a\rb");
    EXPECT_EQ(rows(t), (std::vector<std::u16string> { u"a\rb" }));
}

struct WrapCase {
    const char* name;
    std::u16string text;
    int columns;
    std::vector<std::u16string> rows;
};

TEST(PanelText, WrapsAtTheBoxWidthInColumns)
{
    const std::vector<WrapCase> cases = {
        { "fits exactly", u"abcd", 4, { u"abcd" } },
        { "after the last blank that fits", u"ab cd ef", 6, { u"ab cd ", u"ef" } },
        { "blanks at a full row stay on it", u"abcd   ef", 4, { u"abcd   ", u"ef" } },
        { "a word longer than a row anywhere", u"0x00,0x01,0x02", 6, { u"0x00,0", u"x01,0x", u"02" } },
        { "beside a wide character", u"0x00},//汉", 8, { u"0x00},//", u"汉" } },
        { "wide characters take two columns", u"汉字汉字", 5, { u"汉字", u"汉字" } },
        { "a wide character alone in a narrow row", u"汉字", 1, { u"汉", u"字" } },
        { "a surrogate pair is one wide character", u"a\U00020000b", 2, { u"a", u"\U00020000", u"b" } },
        { "each line on its own", u"abc def\r\nabcdefg", 4, { u"abc ", u"def", u"abcd", u"efg" } },
    };
    for (const WrapCase& c : cases) {
        PanelText t;
        t.setWrapColumns(c.columns);
        t.setText(c.text);
        EXPECT_EQ(rows(t), c.rows) << c.name;
        // The rows cover the text: each starts where the one before ended or
        // after a line end.
        t.setWrapColumns(0);
        EXPECT_EQ(t.rowCount(), 1 + static_cast<std::size_t>(std::count(c.text.begin(), c.text.end(), u'\n')))
            << c.name;
    }
}

// The code list's second line puts each character under its code: columns
// count two for a wide character, whatever the face draws.
TEST(PanelText, ColumnsAndPositionsFollowTheCharactersWidths)
{
    PanelText t;
    t.setText(u"DB    0BAH,0BAH\r\n;     汉        ;");
    const std::size_t han = t.text().find(u'汉');
    EXPECT_EQ(t.columnOf(han), 6);
    EXPECT_EQ(t.columnOf(t.text().find(u"0BAH")), 6);
    EXPECT_EQ(t.columnOf(han + 1), 8);
    EXPECT_EQ(t.rowOf(han), 1u);
    // A click on a character's left half lands before it, on its right half after it.
    EXPECT_EQ(t.positionAt(1, 6.9), han);
    EXPECT_EQ(t.positionAt(1, 7.1), han + 1);
    EXPECT_EQ(t.positionAt(1, 1000), t.size());
    EXPECT_EQ(t.positionAt(0, -3), 0u);
    EXPECT_EQ(t.positionAt(0, 1000), t.text().find(u'\r'));
}

TEST(PanelText, StepsOverLineEndsAndSurrogatePairsWhole)
{
    PanelText t;
    t.setText(u"a\r\n\U00020000b");
    EXPECT_EQ(t.next(1), 3u); // CR LF is one step
    EXPECT_EQ(t.previous(3), 1u);
    EXPECT_EQ(t.next(3), 5u); // so is a surrogate pair
    EXPECT_EQ(t.previous(5), 3u);
    EXPECT_EQ(t.next(t.size()), t.size());
    EXPECT_EQ(t.previous(0), 0u);
    // A position inside either is taken as the one before it.
    EXPECT_EQ(t.slice(2, 4), u"\r\n");
    EXPECT_EQ(t.columnOf(4), 0);
}

TEST(PanelText, TheEndOfAWrappedRowIsBeforeItsLastCharacter)
{
    PanelText t;
    t.setWrapColumns(3);
    t.setText(u"abcdef\r\nx");
    ASSERT_EQ(t.rowCount(), 3u);
    EXPECT_EQ(t.rowEnd(0), 2u); // the caret stays on the row
    EXPECT_EQ(t.rowOf(3), 1u); // where a row breaks is the next one's start
    EXPECT_EQ(t.rowEnd(1), 6u); // a line's last row ends at the line end
    EXPECT_EQ(t.rowEnd(2), 9u);
}

TEST(PanelText, SelectionGivesTheTextExactlyAsItStands)
{
    PanelText t;
    const std::u16string text = u"{0x00,0x01},//汉\r\n{0x02,0x03},//\u00A0\u2028\r\n";
    t.setText(text);
    EXPECT_EQ(t.slice(0, t.size()), text);
    EXPECT_EQ(t.slice(t.size(), 0), text);
    EXPECT_EQ(t.slice(14, 21), u"汉\r\n{0x0");
}

TEST(PanelText, EditsPutLineBreaksInAsCrLf)
{
    PanelText t;
    t.setText(u"ab\r\ncd");
    EXPECT_EQ(t.replace(1, 1, u"x\ny\r\nz\r"), 10u);
    EXPECT_EQ(t.text(), u"ax\r\ny\r\nz\r\nb\r\ncd");
    EXPECT_EQ(t.rowCount(), 5u);
    // Either order of the ends; a range inside a line end takes it whole.
    EXPECT_EQ(t.replace(15, 12, u""), 11u);
    EXPECT_EQ(t.text(), u"ax\r\ny\r\nz\r\nb");
    EXPECT_EQ(t.replace(3, 5, u""), 2u);
    EXPECT_EQ(t.text(), u"ax\r\nz\r\nb");
}

TEST(PanelText, EditsAreUndoneAndRedoneTypingTogether)
{
    PanelText t;
    t.setText(u"ab\r\ncd");
    EXPECT_FALSE(t.undo());
    t.replace(2, 2, u"x");
    t.replace(3, 3, u"y"); // typed right after: the same edit
    t.replace(0, 1, u""); // a deletion: an edit of its own
    t.replace(0, 0, u"\n"); // a line break too
    EXPECT_EQ(t.text(), u"\r\nbxy\r\ncd");
    EXPECT_EQ(t.undo(), std::optional<std::size_t>(0));
    EXPECT_EQ(t.undo(), std::optional<std::size_t>(1));
    EXPECT_EQ(t.text(), u"abxy\r\ncd");
    EXPECT_EQ(t.undo(), std::optional<std::size_t>(2));
    EXPECT_EQ(t.text(), u"ab\r\ncd");
    EXPECT_EQ(t.rowCount(), 2u);
    EXPECT_FALSE(t.undo());
    EXPECT_EQ(t.redo(), std::optional<std::size_t>(4));
    EXPECT_EQ(t.text(), u"abxy\r\ncd");
    // A new edit drops what was taken back; a new text drops every edit.
    t.replace(0, 0, u"z");
    EXPECT_FALSE(t.redo());
    EXPECT_TRUE(t.canUndo());
    t.setText(u"new");
    EXPECT_FALSE(t.canUndo());
    EXPECT_FALSE(t.undo());
}

TEST(PanelText, WordsRunsOfBlanksAndSingleCharacters)
{
    PanelText t;
    t.setText(u"0x1F,  汉字 ab_c");
    using P = std::pair<std::size_t, std::size_t>;
    EXPECT_EQ(t.wordAt(1), P(0, 4));
    EXPECT_EQ(t.wordAt(4), P(4, 5));
    EXPECT_EQ(t.wordAt(5), P(5, 7));
    EXPECT_EQ(t.wordAt(7), P(7, 8));
    EXPECT_EQ(t.wordAt(12), P(10, 14));
    EXPECT_EQ(t.wordAt(t.size()), P(t.size(), t.size()));
    EXPECT_EQ(t.nextWord(0), 4u);
    EXPECT_EQ(t.nextWord(4), 7u);
    EXPECT_EQ(t.previousWord(10), 8u);
    EXPECT_EQ(t.previousWord(4), 0u);
    t.setText(u"ab\r\ncd\nef");
    EXPECT_EQ(t.lineAt(0), P(0, 2));
    EXPECT_EQ(t.lineAt(2), P(0, 2));
    EXPECT_EQ(t.lineAt(5), P(4, 6));
    EXPECT_EQ(t.lineAt(t.size()), P(7, 9));
}

} // namespace
} // namespace quorvel
