// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/outputbox.h"

#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QThread>

#include <chrono>

namespace quorvel {
namespace {

// Qt draws a line in text items of up to a few thousand characters, and
// within an item it finds every change of font (Latin from the box's face,
// Chinese from a fallback one) by searching from the item's start, so a line
// that alternates the two - the code list's second line does so once per
// character - costs time that grows with the square of the item's length.
// Alternating two character formats that differ only in a property nobody
// reads breaks such lines into short items; the text and its look stay as
// they are. Such a line also keeps its glyphs between layouts, so that the
// layout made when the box takes the document and the one made for painting
// it look its characters up once.
constexpr int kItemLength = 256;

void splitLongLines(QTextDocument* doc)
{
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    QTextCharFormat marked;
    marked.setProperty(QTextFormat::UserProperty, true);
    QTextCursor cursor(doc);
    // Inside an edit block the cursor does not ask for the line's layout at
    // every move.
    cursor.beginEditBlock();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        if (text.size() > kItemLength)
            block.layout()->setCacheEnabled(true);
        bool mark = false;
        qsizetype from = 0;
        while (text.size() - from > kItemLength) {
            // Cut after a blank or a comma, never inside a word or a number.
            qsizetype cut = from + kItemLength;
            while (cut < text.size() && text[cut - 1] != u' ' && text[cut - 1] != u',')
                ++cut;
            if (mark) {
                cursor.setPosition(block.position() + static_cast<int>(from));
                cursor.setPosition(block.position() + static_cast<int>(cut), QTextCursor::KeepAnchor);
                cursor.mergeCharFormat(marked);
            }
            mark = !mark;
            from = cut;
        }
    }
    cursor.endEditBlock();
    doc->setUndoRedoEnabled(undo);
    doc->setModified(false);
}

} // namespace

OutputBox::OutputBox(QPlainTextEdit* edit)
    : m_edit(edit)
{
}

OutputBox::~OutputBox()
{
    if (m_pending.valid())
        delete m_pending.get();
}

void OutputBox::setText(QString text, std::function<void()> built)
{
    if (m_pending.valid())
        delete m_pending.get();
    m_assigned = std::move(text);
    const unsigned number = ++*m_texts;
    if (m_assigned.size() < kBuildAside) {
        m_edit->setPlainText(m_assigned);
        return;
    }
    // A document with no view is reentrant: it is filled on its own thread
    // from copies of the box's settings, then handed to the window's thread.
    const QTextDocument* current = m_edit->document();
    const QFont font = m_edit->font();
    const QTextOption option = current->defaultTextOption();
    const qreal margin = current->documentMargin();
    QThread* windowThread = m_edit->thread();
    QPlainTextEdit* edit = m_edit;
    m_pending = std::async(
        std::launch::async, [=, assigned = m_assigned, texts = m_texts, built = std::move(built)] {
            auto* doc = new QTextDocument;
            doc->setDefaultFont(font);
            doc->setDefaultTextOption(option);
            doc->setDocumentMargin(margin);
            doc->setPlainText(assigned);
            splitLongLines(doc);
            // The layout comes last, so that filling and splitting the document
            // never lay out its lines on the way.
            doc->setDocumentLayout(new QPlainTextDocumentLayout(doc));
            // Each line's own layout object is made here, not on the window's
            // thread when the box takes the document and sizes its layout.
            for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
                block.layout();
            doc->moveToThread(windowThread);
            if (built)
                QMetaObject::invokeMethod(
                    edit,
                    [texts, number, built] {
                        if (*texts == number)
                            built();
                    },
                    Qt::QueuedConnection);
            return doc;
        });
}

bool OutputBox::ready() const
{
    return !m_pending.valid() || m_pending.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void OutputBox::finish()
{
    if (!m_pending.valid())
        return;
    QTextDocument* doc = m_pending.get();
    QPointer<QTextDocument> previous = m_edit->document();
    doc->setParent(m_edit);
    m_edit->setDocument(doc);
    // Documents built aside belong to the box; the one it was made with
    // belongs to its text control.
    if (previous && previous->parent() == m_edit)
        delete previous.data();
}

QString OutputBox::text() const
{
    if (m_pending.valid() || !m_edit->document()->isModified())
        return m_assigned;
    // The raw text: a plain-text export would turn no-break spaces into
    // blanks and line separators into line breaks. Only the breaks between
    // lines (paragraph separators here) become CR LF.
    QString text = m_edit->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return text;
}

} // namespace quorvel
