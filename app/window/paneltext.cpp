// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/paneltext.h"

#include <algorithm>

namespace quorvel {
namespace {

bool isHighSurrogate(char16_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}

bool isLowSurrogate(char16_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}

bool isWordUnit(char16_t u)
{
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == u'_';
}

bool isBlank(char16_t u)
{
    return u == u' ' || u == u'\t' || u == 0x3000;
}

} // namespace

PanelText::PanelText()
{
    layout();
}

void PanelText::setText(std::u16string text)
{
    m_text = std::move(text);
    m_undo.clear();
    m_redo.clear();
    layout();
}

void PanelText::setWrapColumns(int columns)
{
    columns = std::max(columns, 0);
    if (columns == m_wrap)
        return;
    m_wrap = columns;
    layout();
}

void PanelText::layout()
{
    m_rows.clear();
    m_widest = 0;
    // One pass over the text finds the line ends and counts each line's
    // columns: most lines fit in a row, and only those that do not are
    // looked at again for their breaks.
    const char16_t* t = m_text.data();
    const std::size_t n = m_text.size();
    std::size_t begin = 0;
    int columns = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t u = t[i];
        if (u != u'\n') {
            columns += cells(u);
            continue;
        }
        const bool cr = i > begin && t[i - 1] == u'\r';
        addLine(begin, cr ? i - 1 : i, columns - (cr ? 1 : 0));
        begin = i + 1;
        columns = 0;
    }
    addLine(begin, n, columns);
}

void PanelText::addLine(std::size_t begin, std::size_t end, int columns)
{
    if (m_wrap == 0 || columns <= m_wrap) {
        m_rows.push_back({ begin, end });
        m_widest = std::max(m_widest, columns);
    } else {
        layoutLine(begin, end);
    }
}

// The rows of one line [begin, end). A break may come after a blank and on
// either side of a wide character; blanks where a row is full stay on it
// (unseen past its end), as in the toolkit's text boxes.
void PanelText::layoutLine(std::size_t begin, std::size_t end)
{
    const char16_t* t = m_text.data();
    // A break may come before at.
    const auto breakBefore = [t](std::size_t at) {
        return isBlank(t[at - 1]) || cells(t[at]) == 2 || cells(t[at - 1]) == 2 || isLowSurrogate(t[at - 1]);
    };
    std::size_t from = begin;
    for (;;) {
        int column = 0;
        std::size_t at = from;
        std::size_t lastBreak = 0;
        while (at < end) {
            const int c = cells(t[at]);
            if (m_wrap > 0 && at > from && column + c > m_wrap)
                break;
            if (at > from && breakBefore(at))
                lastBreak = at;
            column += c;
            ++at;
            if (at < end && isHighSurrogate(t[at - 1]) && isLowSurrogate(t[at]))
                ++at;
        }
        if (at >= end) {
            m_rows.push_back({ from, end });
            m_widest = std::max(m_widest, column);
            return;
        }
        std::size_t cut = at;
        if (isBlank(t[at])) {
            while (cut < end && isBlank(t[cut]))
                ++cut;
        } else if (!breakBefore(at) && lastBreak > from) {
            cut = lastBreak;
        }
        if (cut >= end) {
            m_rows.push_back({ from, end });
            m_widest = std::max(m_widest, m_wrap);
            return;
        }
        m_rows.push_back({ from, cut });
        m_widest = std::max(m_widest, std::min(column, m_wrap));
        from = cut;
    }
}

std::size_t PanelText::valid(std::size_t position) const
{
    position = std::min(position, m_text.size());
    if (position > 0 && position < m_text.size()) {
        if (m_text[position] == u'\n' && m_text[position - 1] == u'\r')
            --position;
        else if (isLowSurrogate(m_text[position]) && isHighSurrogate(m_text[position - 1]))
            --position;
    }
    return position;
}

std::size_t PanelText::rowOf(std::size_t position) const
{
    position = valid(position);
    const auto after = std::upper_bound(
        m_rows.begin(), m_rows.end(), position, [](std::size_t p, const Row& r) { return p < r.begin; });
    return static_cast<std::size_t>(after - m_rows.begin()) - 1;
}

int PanelText::columnOf(std::size_t position) const
{
    position = valid(position);
    const Row r = m_rows[rowOf(position)];
    int column = 0;
    for (std::size_t i = r.begin; i < std::min(position, r.end); ++i)
        column += cells(m_text[i]);
    return column;
}

std::size_t PanelText::positionAt(std::size_t row, double column) const
{
    const Row r = m_rows.at(row);
    double at = 0;
    for (std::size_t i = r.begin; i < r.end; i = next(i)) {
        const int c = cells(m_text[i]);
        if (column < at + c / 2.0)
            return i;
        at += c;
    }
    return r.end;
}

std::size_t PanelText::next(std::size_t position) const
{
    position = valid(position);
    if (position >= m_text.size())
        return m_text.size();
    if (m_text[position] == u'\r' && position + 1 < m_text.size() && m_text[position + 1] == u'\n')
        return position + 2;
    if (isHighSurrogate(m_text[position]) && position + 1 < m_text.size()
        && isLowSurrogate(m_text[position + 1]))
        return position + 2;
    return position + 1;
}

std::size_t PanelText::previous(std::size_t position) const
{
    position = valid(position);
    return position == 0 ? 0 : valid(position - 1);
}

std::size_t PanelText::rowEnd(std::size_t row) const
{
    const Row r = m_rows.at(row);
    const bool wrapped = row + 1 < m_rows.size() && m_rows[row + 1].begin == r.end;
    return wrapped && r.end > r.begin ? previous(r.end) : r.end;
}

std::pair<std::size_t, std::size_t> PanelText::wordAt(std::size_t position) const
{
    position = valid(position);
    if (position >= m_text.size())
        return { position, position };
    const auto kind = [this](std::size_t i) {
        const char16_t u = m_text[i];
        return isWordUnit(u) ? 1 : isBlank(u) ? 2 : (u == u'\r' || u == u'\n') ? 3 : 0;
    };
    const int k = kind(position);
    if (k == 0 || k == 3)
        return { position, next(position) };
    std::size_t first = position;
    while (first > 0 && kind(first - 1) == k)
        --first;
    std::size_t second = position;
    while (second < m_text.size() && kind(second) == k)
        ++second;
    return { first, second };
}

std::pair<std::size_t, std::size_t> PanelText::lineAt(std::size_t position) const
{
    position = valid(position);
    const std::size_t lf = position == 0 ? std::u16string::npos : m_text.rfind(u'\n', position - 1);
    const std::size_t first = lf == std::u16string::npos ? 0 : lf + 1;
    std::size_t second = m_text.find(u'\n', position);
    if (second == std::u16string::npos)
        second = m_text.size();
    else if (second > first && m_text[second - 1] == u'\r')
        --second;
    return { first, second };
}

std::size_t PanelText::nextWord(std::size_t position) const
{
    std::size_t at = wordAt(position).second;
    while (at < m_text.size() && isBlank(m_text[at]))
        ++at;
    return at;
}

std::size_t PanelText::previousWord(std::size_t position) const
{
    std::size_t at = previous(position);
    while (at > 0 && isBlank(m_text[at]))
        at = previous(at);
    return wordAt(at).first;
}

std::u16string PanelText::slice(std::size_t a, std::size_t b) const
{
    a = valid(a);
    b = valid(b);
    if (a > b)
        std::swap(a, b);
    return m_text.substr(a, b - a);
}

std::size_t PanelText::replace(std::size_t from, std::size_t to, std::u16string_view with)
{
    from = valid(from);
    to = valid(to);
    if (from > to)
        std::swap(from, to);
    Edit edit { from, m_text.substr(from, to - from), {} };
    edit.put.reserve(with.size());
    for (std::size_t i = 0; i < with.size(); ++i) {
        if (with[i] == u'\r' || with[i] == u'\n') {
            edit.put += u"\r\n";
            if (with[i] == u'\r' && i + 1 < with.size() && with[i + 1] == u'\n')
                ++i;
        } else {
            edit.put += with[i];
        }
    }
    const std::size_t end = apply(edit, true);
    m_redo.clear();
    // Typing: a character put in right after the one before, with nothing
    // taken out, joins that edit.
    const auto typed
        = [](const Edit& e) { return e.removed.empty() && e.put.find(u'\n') == std::u16string::npos; };
    if (!m_undo.empty() && typed(m_undo.back()) && typed(edit) && !edit.put.empty()
        && m_undo.back().at + m_undo.back().put.size() == edit.at)
        m_undo.back().put += edit.put;
    else
        m_undo.push_back(std::move(edit));
    return end;
}

std::size_t PanelText::apply(const Edit& edit, bool forward)
{
    const std::u16string& out = forward ? edit.removed : edit.put;
    const std::u16string& in = forward ? edit.put : edit.removed;
    m_text.replace(edit.at, out.size(), in);
    layout();
    return edit.at + in.size();
}

std::optional<std::size_t> PanelText::undo()
{
    if (m_undo.empty())
        return std::nullopt;
    const std::size_t end = apply(m_undo.back(), false);
    m_redo.push_back(std::move(m_undo.back()));
    m_undo.pop_back();
    return end;
}

std::optional<std::size_t> PanelText::redo()
{
    if (m_redo.empty())
        return std::nullopt;
    const std::size_t end = apply(m_redo.back(), true);
    m_undo.push_back(std::move(m_redo.back()));
    m_redo.pop_back();
    return end;
}

} // namespace quorvel
