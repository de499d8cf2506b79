// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/outputbox.h"
#include "ui/qtext.h"

#include "ui/window/outputboxaccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace quorvel {
namespace {

// How often a selection dragged past the edge scrolls on by a row.
constexpr int kDragScrollMs = 50;

std::u16string u16(const QString& s)
{
    return s.toStdU16String();
}

// The toolkit's own words for a text box's menu, in the user's language.
QString menuText(const char* text, QKeySequence::StandardKey key)
{
    QString t = QCoreApplication::translate("QWidgetTextControl", text);
    const QString shortcut = QKeySequence(key).toString(QKeySequence::NativeText);
    return shortcut.isEmpty() ? t : t + u'\t' + shortcut;
}

} // namespace

OutputBox::OutputBox(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    static std::once_flag accessible;
    std::call_once(accessible, [] { QAccessible::installFactory(OutputBoxAccessible::create); });
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    horizontalScrollBar()->setSingleStep(20);
    relayout();
}

void OutputBox::setWrapping(bool wrap)
{
    m_wrapping = wrap;
    relayout();
}

void OutputBox::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
    viewport()->update();
}

void OutputBox::setText(const QString& text)
{
    setText(u16(text));
}

void OutputBox::setText(std::u16string text)
{
    // The width may have changed since the box was last laid out (a box
    // placed before it is shown gets no resize event): the new text is
    // wrapped once, at the width it has now.
    m_text.setText({});
    m_text.setWrapColumns(wrapColumns());
    m_text.setText(std::move(text));
    m_anchor = m_caret = 0;
    m_goalColumn = -1;
    syncScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    announceText();
}

QString OutputBox::text() const
{
    return qs(m_text.text());
}

QString OutputBox::selectedText() const
{
    return qs(m_text.slice(m_anchor, m_caret));
}

void OutputBox::selectAll()
{
    m_anchor = 0;
    m_caret = m_text.size();
    viewport()->update();
    announceCaret();
}

void OutputBox::copy()
{
    if (hasSelection())
        QGuiApplication::clipboard()->setText(selectedText());
}

void OutputBox::insert(const QString& text)
{
    m_caret = m_anchor = m_text.replace(m_anchor, m_caret, u16(text));
    changed();
}

void OutputBox::undo()
{
    if (const auto at = m_text.undo()) {
        m_caret = m_anchor = *at;
        changed();
    }
}

void OutputBox::redo()
{
    if (const auto at = m_text.redo()) {
        m_caret = m_anchor = *at;
        changed();
    }
}

void OutputBox::moveCaret(std::size_t position, bool keepAnchor)
{
    m_caret = std::min(position, m_text.size());
    if (!keepAnchor)
        m_anchor = m_caret;
    ensureCaretVisible();
    restartBlink();
    viewport()->update();
    announceCaret();
}

void OutputBox::announceCaret()
{
    if (!QAccessible::isActive())
        return;
    QAccessibleTextSelectionEvent selection(
        this, static_cast<int>(std::min(m_anchor, m_caret)), static_cast<int>(std::max(m_anchor, m_caret)));
    selection.setCursorPosition(static_cast<int>(m_caret));
    QAccessible::updateAccessibility(&selection);
}

void OutputBox::announceText()
{
    if (!QAccessible::isActive())
        return;
    // The whole text, since a screen reader may hold any part of the old one.
    QAccessibleTextUpdateEvent update(this, 0, QString(), text());
    QAccessible::updateAccessibility(&update);
}

QRect OutputBox::characterRect(std::size_t position) const
{
    position = std::min(position, m_text.size());
    const int cells = position < m_text.size() ? std::max(1, PanelText::cells(m_text.text()[position])) : 1;
    return QRectF(cellOrigin(position), QSizeF(cells * m_column, m_rowHeight)).toAlignedRect();
}

// The text's room: the box inside its frame, less the scroll bars it shows:
// always, or as needed while their range says so. Known before the box is
// first laid out, so that a text set at start is wrapped once, at its final
// width.
static QSize textRoom(const QAbstractScrollArea& box)
{
    const auto shown = [](Qt::ScrollBarPolicy policy, const QScrollBar* bar) {
        return policy == Qt::ScrollBarAlwaysOn
            || (policy == Qt::ScrollBarAsNeeded && bar->maximum() > bar->minimum());
    };
    QSize room = box.contentsRect().size();
    if (shown(box.verticalScrollBarPolicy(), box.verticalScrollBar()))
        room.rwidth() -= box.verticalScrollBar()->sizeHint().width();
    if (shown(box.horizontalScrollBarPolicy(), box.horizontalScrollBar()))
        room.rheight() -= box.horizontalScrollBar()->sizeHint().height();
    return room;
}

int OutputBox::rowsInView() const
{
    const int height = textRoom(*this).height() - 2 * kMargin;
    return std::max(1, static_cast<int>(std::floor(height / m_rowHeight)));
}

void OutputBox::relayout()
{
    const QFontMetricsF metrics(font());
    m_column = metrics.horizontalAdvance(QLatin1Char('0'));
    if (m_column <= 0)
        m_column = 1;
    m_rowHeight = std::max<qreal>(1, metrics.lineSpacing());
    m_ascent = metrics.ascent();
    m_wideAdvances.clear();
    m_text.setWrapColumns(wrapColumns());
    syncScrollBars();
    viewport()->update();
}

int OutputBox::wrapColumns() const
{
    // A row leaves room for the caret after its last character.
    const int width = textRoom(*this).width() - 2 * kMargin - 1;
    return m_wrapping ? std::max(1, static_cast<int>(std::floor(width / m_column))) : 0;
}

void OutputBox::syncScrollBars()
{
    // A bar shown as needed takes room from the other: a second round
    // settles the ranges once the first has shown or hidden them.
    for (int round = 0; round < 2; ++round) {
        const int rows = static_cast<int>(std::min<std::size_t>(m_text.rowCount(), INT_MAX));
        verticalScrollBar()->setRange(0, std::max(0, rows - rowsInView()));
        verticalScrollBar()->setPageStep(rowsInView());
        verticalScrollBar()->setSingleStep(1);
        const QSize room = textRoom(*this);
        const qreal content = m_text.widestRow() * m_column + 2 * kMargin + 1;
        horizontalScrollBar()->setRange(0, std::max(0, static_cast<int>(std::ceil(content)) - room.width()));
        horizontalScrollBar()->setPageStep(room.width());
    }
}

QRectF OutputBox::caretRect() const
{
    return QRectF(cellOrigin(m_caret), QSizeF(1, m_rowHeight));
}

QPointF OutputBox::cellOrigin(std::size_t position) const
{
    const std::size_t row = m_text.rowOf(position);
    const qreal x = kMargin - horizontalScrollBar()->value() + m_text.columnOf(position) * m_column;
    const qreal y = kMargin + (static_cast<qreal>(row) - verticalScrollBar()->value()) * m_rowHeight;
    return QPointF(x, y);
}

void OutputBox::ensureCaretVisible()
{
    const auto row = static_cast<int>(m_text.rowOf(m_caret));
    QScrollBar* v = verticalScrollBar();
    if (row < v->value())
        v->setValue(row);
    else if (row >= v->value() + rowsInView())
        v->setValue(row - rowsInView() + 1);
    QScrollBar* h = horizontalScrollBar();
    const qreal x = m_text.columnOf(m_caret) * m_column;
    const int room = textRoom(*this).width() - 2 * kMargin - 1;
    if (x < h->value())
        h->setValue(static_cast<int>(std::floor(x)));
    else if (x > h->value() + room)
        h->setValue(static_cast<int>(std::ceil(x - room)));
}

void OutputBox::changed()
{
    m_goalColumn = -1;
    syncScrollBars();
    ensureCaretVisible();
    restartBlink();
    viewport()->update();
    announceText();
}

std::size_t OutputBox::hit(QPoint at) const
{
    const qreal rowFloat = std::floor((at.y() - kMargin) / m_rowHeight) + verticalScrollBar()->value();
    const auto last = static_cast<qreal>(m_text.rowCount() - 1);
    const auto row = static_cast<std::size_t>(std::clamp(rowFloat, 0.0, last));
    const qreal column = (at.x() - kMargin + horizontalScrollBar()->value()) / m_column;
    return m_text.positionAt(row, column);
}

qreal OutputBox::wideAdvance(QChar c)
{
    auto it = m_wideAdvances.find(c.unicode());
    if (it == m_wideAdvances.end())
        it = m_wideAdvances.insert(c.unicode(), QFontMetricsF(font()).horizontalAdvance(c));
    return *it;
}

// --- painting ---------------------------------------------------------------

void OutputBox::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.setFont(font());
    const auto first = static_cast<std::size_t>(verticalScrollBar()->value());
    const auto rows = static_cast<std::size_t>(std::ceil(viewport()->height() / m_rowHeight)) + 1;
    for (std::size_t r = first; r < std::min(m_text.rowCount(), first + rows); ++r)
        paintRow(painter, r, kMargin + static_cast<qreal>(r - first) * m_rowHeight);
    if (hasFocus() && m_caretShown && !m_readOnly)
        painter.fillRect(caretRect(), palette().color(QPalette::Text));
}

// The row's characters in view, in runs of narrow characters drawn as one
// string at their columns, each wide one centred in its two columns; the
// selected ones on the highlight.
void OutputBox::paintRow(QPainter& painter, std::size_t row, qreal y)
{
    const PanelText::Row r = m_text.row(row);
    const std::u16string& t = m_text.text();
    const int scroll = horizontalScrollBar()->value();
    const qreal x0 = kMargin - scroll;
    const int firstColumn = std::max(0, static_cast<int>((scroll - kMargin) / m_column) - 2);
    const int lastColumn = static_cast<int>((scroll + viewport()->width()) / m_column) + 2;
    const std::size_t selFrom = std::min(m_anchor, m_caret);
    const std::size_t selTo = std::max(m_anchor, m_caret);
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    const QColor text = palette().color(group, QPalette::Text);
    const QColor selectedText = palette().color(group, QPalette::HighlightedText);
    const QBrush highlight = palette().brush(group, QPalette::Highlight);

    std::size_t at = r.begin;
    int column = 0;
    while (at < r.end && column + PanelText::cells(t[at]) <= firstColumn) {
        column += PanelText::cells(t[at]);
        at = m_text.next(at);
    }
    while (at < r.end && column <= lastColumn) {
        const bool wide = PanelText::cells(t[at]) == 2;
        const bool selected = at >= selFrom && at < selTo;
        std::size_t end = m_text.next(at);
        int runCells = PanelText::cells(t[at]);
        if (!wide)
            while (end < r.end && PanelText::cells(t[end]) == 1 && (end >= selFrom && end < selTo) == selected
                && column + runCells <= lastColumn) {
                ++runCells;
                ++end;
            }
        const qreal x = x0 + column * m_column;
        if (selected)
            painter.fillRect(QRectF(x, y, runCells * m_column, m_rowHeight), highlight);
        painter.setPen(selected ? selectedText : text);
        const QString piece = qs(std::u16string_view(t).substr(at, end - at));
        if (wide)
            paintWide(painter, piece, QPointF(x, y + m_ascent));
        else
            paintNarrow(painter, piece, QPointF(x, y + m_ascent));
        column += runCells;
        at = end;
    }
}

// A run of narrow characters at once, where the face's own advances keep
// to the columns; else (a face of more than one pitch, or one whose advances
// the system rounds) each character in its own column, so that nothing
// after the run drifts from its place.
void OutputBox::paintNarrow(QPainter& painter, const QString& run, QPointF at)
{
    if (run.size() == 1 || std::abs(runAdvance(run) - run.size() * m_column) < 0.5) {
        painter.drawText(at, run);
        return;
    }
    for (qsizetype i = 0; i < run.size(); ++i)
        painter.drawText(at + QPointF(i * m_column, 0), QString(run[i]));
}

// A wide character centred in its two columns, and narrowed to them when
// the face draws it wider.
void OutputBox::paintWide(QPainter& painter, const QString& character, QPointF at)
{
    const qreal advance = wideAdvance(character.front());
    const qreal room = 2 * m_column;
    if (advance <= room) {
        painter.drawText(at + QPointF((room - advance) / 2, 0), character);
        return;
    }
    painter.save();
    painter.translate(at);
    painter.scale(room / advance, 1);
    painter.drawText(QPointF(0, 0), character);
    painter.restore();
}

qreal OutputBox::runAdvance(const QString& run) const
{
    return QFontMetricsF(font()).horizontalAdvance(run);
}

void OutputBox::scrollContentsBy(int, int)
{
    viewport()->update();
}

void OutputBox::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void OutputBox::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        relayout();
}

// --- caret ------------------------------------------------------------------

void OutputBox::restartBlink()
{
    m_caretShown = true;
    const int flash = QApplication::cursorFlashTime();
    if (hasFocus() && flash > 0)
        m_blink.start(flash / 2, this);
    else
        m_blink.stop();
}

void OutputBox::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_dragScroll.timerId()) {
        // A point past the edge hits the row or column beyond it, which
        // moving the caret brings into view: a row or a column a tick.
        if (m_selecting)
            moveCaret(hit(m_dragAt), true);
        else
            m_dragScroll.stop();
        return;
    }
    if (event->timerId() != m_blink.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    m_caretShown = !m_caretShown;
    viewport()->update(caretRect().toAlignedRect());
}

void OutputBox::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    restartBlink();
    viewport()->update();
}

void OutputBox::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    m_blink.stop();
    viewport()->update();
}

// --- keyboard ---------------------------------------------------------------

void OutputBox::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (!moveKey(event) && !editKey(event)) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool OutputBox::moveKey(QKeyEvent* e)
{
    using K = QKeySequence;
    const auto both = [e](K::StandardKey move, K::StandardKey select) {
        return e->matches(move) ? 1 : e->matches(select) ? 2 : 0;
    };
    const std::size_t row = m_text.rowOf(m_caret);
    const std::size_t rows = m_text.rowCount();
    const auto page = static_cast<std::size_t>(rowsInView());
    int how = 0;
    std::size_t to = m_caret;
    int vertical = 0; // rows up (-) or down (+), keeping the caret's column
    if ((how = both(K::MoveToNextChar, K::SelectNextChar)))
        to = m_text.next(m_caret);
    else if ((how = both(K::MoveToPreviousChar, K::SelectPreviousChar)))
        to = m_text.previous(m_caret);
    else if ((how = both(K::MoveToNextWord, K::SelectNextWord)))
        to = m_text.nextWord(m_caret);
    else if ((how = both(K::MoveToPreviousWord, K::SelectPreviousWord)))
        to = m_text.previousWord(m_caret);
    else if ((how = both(K::MoveToStartOfLine, K::SelectStartOfLine)))
        to = m_text.row(row).begin;
    else if ((how = both(K::MoveToEndOfLine, K::SelectEndOfLine)))
        to = m_text.rowEnd(row);
    else if ((how = both(K::MoveToStartOfDocument, K::SelectStartOfDocument)))
        to = 0;
    else if ((how = both(K::MoveToEndOfDocument, K::SelectEndOfDocument)))
        to = m_text.size();
    else if ((how = both(K::MoveToNextLine, K::SelectNextLine)))
        vertical = row + 1 < rows ? 1 : 0;
    else if ((how = both(K::MoveToPreviousLine, K::SelectPreviousLine)))
        vertical = row > 0 ? -1 : 0;
    else if ((how = both(K::MoveToNextPage, K::SelectNextPage)))
        vertical = static_cast<int>(std::min(page, rows - 1 - row));
    else if ((how = both(K::MoveToPreviousPage, K::SelectPreviousPage)))
        vertical = -static_cast<int>(std::min(page, row));
    if (!how)
        return false;
    int goal = -1;
    if (vertical != 0 || e->matches(K::MoveToNextLine) || e->matches(K::SelectNextLine)
        || e->matches(K::MoveToPreviousLine) || e->matches(K::SelectPreviousLine)) {
        goal = m_goalColumn >= 0 ? m_goalColumn : m_text.columnOf(m_caret);
        to = m_text.positionAt(row + static_cast<std::size_t>(static_cast<long long>(vertical)), goal);
        if (std::abs(vertical) > 1)
            verticalScrollBar()->setValue(verticalScrollBar()->value() + vertical);
    }
    moveCaret(to, how == 2);
    m_goalColumn = goal;
    return true;
}

bool OutputBox::editKey(QKeyEvent* e)
{
    if (m_readOnly)
        return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (e->matches(QKeySequence::Undo)) {
        undo();
    } else if (e->matches(QKeySequence::Redo)) {
        redo();
    } else if (e->matches(QKeySequence::Paste)) {
        insert(clipboard->text());
    } else if (e->matches(QKeySequence::Cut)) {
        copy();
        insert(QString());
    } else if (e->key() == Qt::Key_Backspace && !(e->modifiers() & ~Qt::ShiftModifier)) {
        if (!hasSelection())
            m_anchor = m_text.previous(m_caret);
        insert(QString());
    } else if (e->matches(QKeySequence::Delete)) {
        if (!hasSelection())
            m_anchor = m_text.next(m_caret);
        insert(QString());
    } else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        insert(QStringLiteral("\r\n"));
    } else {
        const QString typed = e->text();
        const bool printable = !typed.isEmpty() && typed.front().isPrint()
            && !(e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
        if (!printable)
            return false;
        insert(typed);
    }
    return true;
}

void OutputBox::inputMethodEvent(QInputMethodEvent* event)
{
    if (!m_readOnly && !event->commitString().isEmpty())
        insert(event->commitString());
    event->accept();
}

QVariant OutputBox::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle:
        return caretRect().translated(viewport()->pos()).toAlignedRect();
    case Qt::ImFont:
        return font();
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// --- mouse ------------------------------------------------------------------

void OutputBox::mousePressEvent(QMouseEvent* event)
{
    const std::size_t at = hit(event->position().toPoint());
    const bool third
        = m_doubleClick.isValid() && !m_doubleClick.hasExpired(QApplication::doubleClickInterval());
    m_doubleClick.invalidate();
    if (event->button() == Qt::LeftButton && third) {
        // A third click soon after a double click takes the whole line.
        const auto [first, second] = m_text.lineAt(at);
        m_anchor = first;
        moveCaret(second, true);
    } else if (event->button() == Qt::LeftButton) {
        moveCaret(at, event->modifiers() & Qt::ShiftModifier);
        m_selecting = true;
    } else if (event->button() == Qt::RightButton) {
        const std::size_t from = std::min(m_anchor, m_caret);
        if (at < from || at >= std::max(m_anchor, m_caret))
            moveCaret(at);
    } else if (event->button() == Qt::MiddleButton) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (clipboard->supportsSelection() && !m_readOnly) {
            moveCaret(at);
            insert(clipboard->text(QClipboard::Selection));
        }
    }
    m_goalColumn = -1;
    event->accept();
}

void OutputBox::mouseMoveEvent(QMouseEvent* event)
{
    if (m_selecting && (event->buttons() & Qt::LeftButton)) {
        m_dragAt = event->position().toPoint();
        moveCaret(hit(m_dragAt), true);
        if (viewport()->rect().contains(m_dragAt))
            m_dragScroll.stop();
        else if (!m_dragScroll.isActive())
            m_dragScroll.start(kDragScrollMs, this);
    }
    event->accept();
}

void OutputBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_selecting) {
        m_selecting = false;
        m_dragScroll.stop();
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (hasSelection() && clipboard->supportsSelection())
            clipboard->setText(selectedText(), QClipboard::Selection);
    }
    event->accept();
}

void OutputBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const auto [first, second] = m_text.wordAt(hit(event->position().toPoint()));
    m_anchor = first;
    moveCaret(second, true);
    m_selecting = false;
    m_doubleClick.start();
    event->accept();
}

void OutputBox::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    const bool selection = hasSelection();
    const auto remove = [this] { insert(QString()); };
    if (!m_readOnly) {
        menu.addAction(menuText("&Undo", QKeySequence::Undo), this, &OutputBox::undo)
            ->setEnabled(m_text.canUndo());
        menu.addAction(menuText("&Redo", QKeySequence::Redo), this, &OutputBox::redo)
            ->setEnabled(m_text.canRedo());
        menu.addSeparator();
        menu.addAction(menuText("Cu&t", QKeySequence::Cut), this,
                [this, remove] {
                    copy();
                    remove();
                })
            ->setEnabled(selection);
    }
    menu.addAction(menuText("&Copy", QKeySequence::Copy), this, &OutputBox::copy)->setEnabled(selection);
    if (!m_readOnly) {
        const QString pasted = QGuiApplication::clipboard()->text();
        menu.addAction(menuText("&Paste", QKeySequence::Paste), this, [this, pasted] { insert(pasted); })
            ->setEnabled(!pasted.isEmpty());
        menu.addAction(QCoreApplication::translate("QWidgetTextControl", "Delete"), this, remove)
            ->setEnabled(selection);
    }
    menu.addSeparator();
    menu.addAction(menuText("Select All", QKeySequence::SelectAll), this, &OutputBox::selectAll)
        ->setEnabled(m_text.size() > 0);
    menu.exec(event->globalPos());
    event->accept();
}

} // namespace quorvel
