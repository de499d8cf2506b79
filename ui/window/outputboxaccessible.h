// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleWidget>

namespace quorvel {

class OutputBox;

// What a screen reader is told of an output box: an editable multi-line
// text (read-only where the box is), named by its own accessible name or
// else by the caption of the group it stands in, with its text, caret and
// selection, in the offsets the box uses (UTF-16 units, lines ending in
// CR LF).
class OutputBoxAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit OutputBoxAccessible(OutputBox* box);

    // The toolkit's factory for output boxes; installed once, by the first box.
    static QAccessibleInterface* create(const QString& className, QObject* object);

    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    OutputBox* box() const;
    std::size_t clamped(int offset) const;
};

} // namespace quorvel
