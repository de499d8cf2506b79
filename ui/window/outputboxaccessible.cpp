// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/outputboxaccessible.h"

#include "ui/window/outputbox.h"

#include <QGroupBox>

#include <algorithm>

namespace quorvel {

OutputBoxAccessible::OutputBoxAccessible(OutputBox* box)
    : QAccessibleWidget(box, QAccessible::EditableText)
{
}

QAccessibleInterface* OutputBoxAccessible::create(const QString&, QObject* object)
{
    if (auto* box = qobject_cast<OutputBox*>(object))
        return new OutputBoxAccessible(box);
    return nullptr;
}

OutputBox* OutputBoxAccessible::box() const
{
    return static_cast<OutputBox*>(widget());
}

std::size_t OutputBoxAccessible::clamped(int offset) const
{
    return static_cast<std::size_t>(std::clamp(offset, 0, characterCount()));
}

QAccessible::State OutputBoxAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.multiLine = true;
    s.editable = !box()->isReadOnly();
    s.readOnly = box()->isReadOnly();
    s.selectableText = true;
    return s;
}

QString OutputBoxAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return box()->text();
    QString s = QAccessibleWidget::text(t);
    if (t == QAccessible::Name && s.isEmpty())
        for (QWidget* w = box()->parentWidget(); w; w = w->parentWidget())
            if (auto* group = qobject_cast<QGroupBox*>(w))
                return group->title();
    return s;
}

void* OutputBoxAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

void OutputBoxAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !box()->hasSelection())
        return;
    *startOffset = static_cast<int>(std::min(box()->anchor(), box()->caret()));
    *endOffset = static_cast<int>(std::max(box()->anchor(), box()->caret()));
}

int OutputBoxAccessible::selectionCount() const
{
    return box()->hasSelection() ? 1 : 0;
}

void OutputBoxAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void OutputBoxAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        box()->moveCaret(box()->caret());
}

void OutputBoxAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    box()->moveCaret(clamped(startOffset));
    box()->moveCaret(clamped(endOffset), true);
}

int OutputBoxAccessible::cursorPosition() const
{
    return static_cast<int>(box()->caret());
}

void OutputBoxAccessible::setCursorPosition(int position)
{
    box()->moveCaret(clamped(position));
}

QString OutputBoxAccessible::text(int startOffset, int endOffset) const
{
    const std::u16string& all = box()->content().text();
    const std::size_t from = clamped(startOffset), to = std::max(from, clamped(endOffset));
    return QString::fromUtf16(all.data() + from, static_cast<qsizetype>(to - from));
}

int OutputBoxAccessible::characterCount() const
{
    return static_cast<int>(box()->content().size());
}

QRect OutputBoxAccessible::characterRect(int offset) const
{
    const QRect inView = box()->characterRect(clamped(offset));
    return QRect(box()->viewport()->mapToGlobal(inView.topLeft()), inView.size());
}

int OutputBoxAccessible::offsetAtPoint(const QPoint& point) const
{
    const QPoint inView = box()->viewport()->mapFromGlobal(point);
    if (!box()->viewport()->rect().contains(inView))
        return -1;
    return static_cast<int>(box()->positionAt(inView));
}

void OutputBoxAccessible::scrollToSubstring(int startIndex, int)
{
    box()->moveCaret(clamped(startIndex));
}

QString OutputBoxAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    // One face and colour throughout: a single run of no attributes.
    *startOffset = offset < 0 || offset > characterCount() ? -1 : 0;
    *endOffset = *startOffset < 0 ? -1 : characterCount();
    return QString();
}

} // namespace quorvel
