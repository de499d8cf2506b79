// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvel {

// The text of an output box as the rows it shows, in columns of a fixed
// pitch: a double-byte (wide) character takes two columns, any other one.
// Lines end in CR LF (a lone LF ends one too); a box that wraps breaks a
// line longer than its width after a blank or beside a wide character, or
// anywhere within a word too long for a row, as the toolkit's text boxes do.
// Positions are offsets into the text in UTF-16 units, never inside a
// line end or a surrogate pair. Nothing here depends on a window system.
class PanelText {
public:
    // A row: [begin, end) of the text, its line end left out.
    struct Row {
        std::size_t begin = 0;
        std::size_t end = 0;
    };

    // The columns a UTF-16 unit takes: 2 for a wide character (a high
    // surrogate counts for its pair), 0 for a low surrogate, else 1.
    static int cells(char16_t unit)
    {
        // Hangul jamo on is wide, but for the half-width forms; no branches,
        // so that a line's count runs at the speed of memory.
        const int wide = (unit >= 0x1100) & !(unit >= 0xFF61 && unit <= 0xFFDC);
        const int low = (unit >= 0xDC00) & (unit <= 0xDFFF);
        return 1 + wide - 2 * low;
    }

    PanelText();

    void setText(std::u16string text);
    const std::u16string& text() const { return m_text; }
    std::size_t size() const { return m_text.size(); }

    // Rows of at most columns columns; 0 for a box that does not wrap.
    void setWrapColumns(int columns);
    int wrapColumns() const { return m_wrap; }

    // At least one row, even for an empty text.
    std::size_t rowCount() const { return m_rows.size(); }
    Row row(std::size_t index) const { return m_rows.at(index); }
    // The columns of the widest row.
    int widestRow() const { return m_widest; }

    // The row showing a position: a position where a wrapped row ends is
    // the start of the next one.
    std::size_t rowOf(std::size_t position) const;
    // The position's column in its row.
    int columnOf(std::size_t position) const;
    // The position in a row nearest a column (fractions of a column count:
    // a click on a character's right half lands after it).
    std::size_t positionAt(std::size_t row, double column) const;

    // One character on or back; a line end is one step.
    std::size_t next(std::size_t position) const;
    std::size_t previous(std::size_t position) const;
    // The start of the row's last character when the row is wrapped (the
    // caret's place at its visual end), else the row's end.
    std::size_t rowEnd(std::size_t row) const;
    // The word (letters, digits and '_'), run of blanks, or other character
    // at a position, as [first, second).
    std::pair<std::size_t, std::size_t> wordAt(std::size_t position) const;
    // The whole line a position is on, its line end left out.
    std::pair<std::size_t, std::size_t> lineAt(std::size_t position) const;
    // The start of the next or previous word, for Ctrl with the arrow keys.
    std::size_t nextWord(std::size_t position) const;
    std::size_t previousWord(std::size_t position) const;

    // The text between two positions, in either order, exactly as it stands.
    std::u16string slice(std::size_t a, std::size_t b) const;
    // Replaces [from, to) by with, its line breaks (CR LF, CR or LF) as
    // CR LF; returns the position after what was put in. The edit can be
    // undone; characters typed one after another are undone together.
    std::size_t replace(std::size_t from, std::size_t to, std::u16string_view with);
    // Takes the last edit back, or puts the last one taken back in again:
    // the position after the text that is now there; nothing when there is
    // no such edit. A new text has none.
    std::optional<std::size_t> undo();
    std::optional<std::size_t> redo();
    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }

private:
    struct Edit {
        std::size_t at;
        std::u16string removed;
        std::u16string put;
    };

    std::size_t apply(const Edit& edit, bool forward);
    void layout();
    void addLine(std::size_t begin, std::size_t end, int columns);
    void layoutLine(std::size_t begin, std::size_t end);
    std::size_t valid(std::size_t position) const;

    std::u16string m_text;
    int m_wrap = 0;
    int m_widest = 0;
    std::vector<Row> m_rows;
    std::vector<Edit> m_undo;
    std::vector<Edit> m_redo;
};

} // namespace quorvel
