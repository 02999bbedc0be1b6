/*
 * Keeps a text with the start index of each line, so protocol positions (line and UTF-16
 * character) and string indices convert both ways. The constructor builds the line table once.
 * replace edits the text, returns the edit as a protocol range counted in the text before it, and
 * patches only the affected part of the table. LF, CR LF and a lone CR each end a line.
 */
#include "core/lsp/LspText.h"

#include <QJsonValue>

#include <algorithm>

LspText::LspText(const QString &text) : m_text(text)
{
    m_lineStarts << 0;
    for (int i = 1; i <= m_text.size(); ++i)
        if (startsLine(i))
            m_lineStarts << i;
}

bool LspText::startsLine(int index) const
{
    if (index <= 0 || index > m_text.size())
        return index == 0;
    const QChar before = m_text.at(index - 1);
    // A CR starts a new line only when no LF follows it, so CR LF counts once. In "a\r\nb", index
    // 3 starts a line and index 2 does not.
    return before == u'\n' || (before == u'\r' && (index == m_text.size() || m_text.at(index) != u'\n'));
}

LspPosition LspText::position(int index) const
{
    index = std::clamp(index, 0, int(m_text.size()));
    const auto after = std::upper_bound(m_lineStarts.cbegin(), m_lineStarts.cend(), index);
    const int line = int(after - m_lineStarts.cbegin()) - 1;
    return {line, index - m_lineStarts.at(line)};
}

int LspText::lineEnd(int line) const
{
    // Every line but the last ends in a line break: LF, CR LF or CR.
    if (line + 1 >= m_lineStarts.size())
        return int(m_text.size());
    int end = m_lineStarts.at(line + 1) - 1;
    if (m_text.at(end) == u'\n' && end > m_lineStarts.at(line) && m_text.at(end - 1) == u'\r')
        --end;
    return end;
}

int LspText::index(LspPosition position) const
{
    if (position.line < 0)
        return 0;
    if (position.line >= m_lineStarts.size())
        return int(m_text.size());
    const int start = m_lineStarts.at(position.line);
    // A character past the end of the line is clamped to the end, before the line break, so it
    // never reaches into the next line.
    return start + std::clamp(position.character, 0, lineEnd(position.line) - start);
}

QJsonObject LspText::json(LspPosition position)
{
    return {{QStringLiteral("line"), position.line}, {QStringLiteral("character"), position.character}};
}

LspPosition LspText::fromJson(const QJsonValue &value)
{
    return {value[QStringLiteral("line")].toInt(), value[QStringLiteral("character")].toInt()};
}

QJsonObject LspText::replace(int start, int removed, const QString &inserted)
{
    start = std::clamp(start, 0, int(m_text.size()));
    removed = std::clamp(removed, 0, int(m_text.size()) - start);
    // The protocol has no position between CR and LF (servers move it before
    // the CR), so an edit there takes in the whole pair.
    QString text = inserted;
    const auto splitsPair = [this](int at) {
        return at > 0 && at < m_text.size() && m_text.at(at - 1) == u'\r' && m_text.at(at) == u'\n';
    };
    if (splitsPair(start)) {
        --start;
        ++removed;
        text.prepend(u'\r');
    }
    if (splitsPair(start + removed)) {
        ++removed;
        text.append(u'\n');
    }
    const QJsonObject range{{QStringLiteral("start"), json(position(start))},
                            {QStringLiteral("end"), json(position(start + removed))}};
    m_text.replace(start, removed, text);

    // Entries in [start, start + removed] depend on removed text; later ones
    // only move. The new text decides the entries in [start, start + inserted].
    const auto first = std::lower_bound(m_lineStarts.begin(), m_lineStarts.end(), qMax(start, 1));
    const auto last = std::upper_bound(first, m_lineStarts.end(), start + removed);
    const int delta = int(text.size()) - removed;
    for (auto it = last; it != m_lineStarts.end(); ++it)
        *it += delta;
    QList<int> fresh;
    for (int i = qMax(start, 1); i <= start + text.size(); ++i)
        if (startsLine(i))
            fresh << i;
    const qsizetype at = first - m_lineStarts.begin();
    m_lineStarts.remove(at, last - first);
    m_lineStarts.insert(at, fresh.size(), 0);
    std::copy(fresh.cbegin(), fresh.cend(), m_lineStarts.begin() + at);

    return {{QStringLiteral("range"), range}, {QStringLiteral("text"), text}};
}
