// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <future>
#include <memory>

class QPlainTextEdit;
class QTextDocument;

namespace quorvel {

// The text of one output box. A long text (the glyph texts of thousands of
// characters run to millions of characters) gets its document built on a
// helper thread while the generate command goes on; finish() installs it
// before the command returns, so the box never shows a half-made state.
class OutputBox {
public:
    // Texts at least this long are built aside.
    static constexpr qsizetype kBuildAside = 200000;

    explicit OutputBox(QPlainTextEdit* edit);
    ~OutputBox();
    OutputBox(const OutputBox&) = delete;
    OutputBox& operator=(const OutputBox&) = delete;

    // A text built aside calls built, if given, on the box's thread once
    // its document is made (finish() then waits at most for the builder to
    // hand it over); not when another text has been set since, nor when the
    // box is gone.
    void setText(QString text, std::function<void()> built = {});
    // True while no document is being built aside, or the one that is has
    // been built: finish() then does not wait.
    bool ready() const;
    // Waits for a document built aside and shows it.
    void finish();
    // The box's whole current text, its line ends CR LF.
    QString text() const;

private:
    QPlainTextEdit* m_edit;
    // The text as last assigned, with its CR LF line ends; given back while
    // the user has not edited the box.
    QString m_assigned;
    std::future<QTextDocument*> m_pending;
    // Counts the texts set, so that a built call for one replaced is dropped.
    std::shared_ptr<unsigned> m_texts = std::make_shared<unsigned>(0);
};

} // namespace quorvel
