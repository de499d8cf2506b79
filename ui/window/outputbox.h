// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/window/paneltext.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QPoint>
#include <QRect>
#include <QString>

#include <cstddef>

class QPainter;

namespace quorvel {

// An output box: the text of a panel, of any length, shown at once. Only
// the rows in view are laid out and drawn, each character in its own
// columns of the box's fixed pitch (a wide one in two), so the code list's
// characters stand under their codes whatever the face's own widths. The
// text model (rows, wrapping, selection) is PanelText; this widget paints
// it, scrolls it and takes the keyboard and the mouse: selection, select
// all, copy of exactly the text selected, and the user's own edits.
class OutputBox final : public QAbstractScrollArea {
    Q_OBJECT

public:
    // The room between the box's frame and its text.
    static constexpr int kMargin = 4;

    explicit OutputBox(QWidget* parent = nullptr);

    // Long lines wrap at the box's width (else they run on, and the box
    // scrolls sideways).
    void setWrapping(bool wrap);
    bool wrapping() const { return m_wrapping; }
    // A read-only box takes no edits and shows no caret; its text can still
    // be selected and copied.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    // Replaces the text (line ends CR LF); the caret goes to its start.
    void setText(const QString& text);
    void setText(std::u16string text);
    // The whole current text, line ends CR LF.
    QString text() const;
    QString selectedText() const;
    bool hasSelection() const { return m_anchor != m_caret; }
    void selectAll();
    // The selection onto the clipboard.
    void copy();
    // Puts text in place of the selection, at the caret.
    void insert(const QString& text);
    // Takes the last edit back, or puts it in again.
    void undo();
    void redo();

    std::size_t caret() const { return m_caret; }
    // The selection's other end (the caret's place when nothing is selected).
    std::size_t anchor() const { return m_anchor; }
    // The position nearest a point of the viewport, and the box a
    // character's cells take there.
    std::size_t positionAt(QPoint inViewport) const { return hit(inViewport); }
    QRect characterRect(std::size_t position) const;
    // Moves the caret, keeping the selection's other end or not.
    void moveCaret(std::size_t position, bool keepAnchor = false);
    const PanelText& content() const { return m_text; }
    // The pixels of one column and of one row.
    qreal columnWidth() const { return m_column; }
    qreal rowHeight() const { return m_rowHeight; }
    // The rows the box shows in full.
    int rowsInView() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void timerEvent(QTimerEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // Metrics, wrapping and the scroll ranges for the font and the width.
    void relayout();
    int wrapColumns() const;
    void syncScrollBars();
    void ensureCaretVisible();
    void changed();
    // Tells assistive tools of a new caret or selection, or of a new text.
    void announceCaret();
    void announceText();
    bool moveKey(QKeyEvent* event);
    bool editKey(QKeyEvent* event);
    std::size_t hit(QPoint inViewport) const;
    QRectF caretRect() const;
    // The top left corner of a position's cells in the viewport.
    QPointF cellOrigin(std::size_t position) const;
    void paintRow(QPainter& painter, std::size_t row, qreal y);
    void paintNarrow(QPainter& painter, const QString& run, QPointF at);
    void paintWide(QPainter& painter, const QString& character, QPointF at);
    qreal runAdvance(const QString& run) const;
    void restartBlink();
    qreal wideAdvance(QChar c);

    PanelText m_text;
    bool m_wrapping = false;
    bool m_readOnly = false;
    std::size_t m_anchor = 0;
    std::size_t m_caret = 0;
    // The column the caret keeps while it moves up and down.
    int m_goalColumn = -1;
    qreal m_column = 1;
    qreal m_rowHeight = 1;
    qreal m_ascent = 0;
    bool m_caretShown = false;
    bool m_selecting = false;
    QBasicTimer m_blink;
    // While a selection is dragged past the box's edge, the box scrolls on
    // towards the mouse, where it was last seen in the viewport.
    QBasicTimer m_dragScroll;
    QPoint m_dragAt;
    // Since the last double click, for a third click.
    QElapsedTimer m_doubleClick;
    // The face's own advance of the wide characters drawn, to centre each in its columns.
    QHash<char16_t, qreal> m_wideAdvances;
};

} // namespace quorvel
