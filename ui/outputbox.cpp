#include "outputbox.h"

#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextDocument>
#include <QThread>

namespace quorvel {

OutputBox::OutputBox(QPlainTextEdit* edit)
    : m_edit(edit)
{
}

OutputBox::~OutputBox()
{
    if (m_pending.valid())
        delete m_pending.get();
}

void OutputBox::setText(QString text)
{
    if (m_pending.valid())
        delete m_pending.get();
    m_assigned = std::move(text);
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
    m_pending = std::async(std::launch::async, [=, assigned = m_assigned] {
        auto* doc = new QTextDocument;
        doc->setDocumentLayout(new QPlainTextDocumentLayout(doc));
        doc->setDefaultFont(font);
        doc->setDefaultTextOption(option);
        doc->setDocumentMargin(margin);
        doc->setPlainText(assigned);
        doc->moveToThread(windowThread);
        return doc;
    });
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
    QString text = m_edit->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

} // namespace quorvel
