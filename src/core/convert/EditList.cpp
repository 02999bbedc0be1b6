#include "core/convert/EditList.h"

#include <algorithm>

void EditList::replace(Range range, QStringView replacement, Order order)
{
    const Edit edit{range.begin, qint32(range.size()), qint32(m_texts.size()), qint32(replacement.size()), order};
    if (!replacement.isEmpty())
        m_texts += replacement;
    // Most edits come in text order. The few that do not (a cell's style,
    // an inserted declaration) go into their place.
    if (m_edits.isEmpty() || !before(edit, m_edits.constLast()))
        m_edits.append(edit);
    else
        m_edits.insert(std::upper_bound(m_edits.cbegin(), m_edits.cend(), edit, before) - m_edits.cbegin(), edit);
}

QString EditList::apply(QStringView text)
{
    // Written straight into a buffer large enough for every edit: a
    // million small appends would cost more than the copying itself.
    qsizetype capacity = text.size();
    for (const Edit &edit : std::as_const(m_edits))
        capacity += std::max<qsizetype>(0, edit.textSize - edit.length);
    QString out(capacity, Qt::Uninitialized);
    const QChar *in = text.data();
    const QChar *texts = m_texts.constData();
    QChar *w = out.data();
    qsizetype copied = 0;
    for (const Edit &edit : std::as_const(m_edits)) {
        if (edit.begin < copied)
            continue;
        w = std::copy(in + copied, in + edit.begin, w);
        w = std::copy(texts + edit.textBegin, texts + edit.textBegin + edit.textSize, w);
        copied = edit.begin + edit.length;
    }
    w = std::copy(in + copied, in + text.size(), w);
    out.truncate(w - out.constData());
    return out;
}

Range withItsLine(QStringView text, Range construct, Range within)
{
    const auto blank = [&](qsizetype i) { return text[i] == u' ' || text[i] == u'\t'; };
    qsizetype begin = construct.begin;
    while (begin > within.begin && blank(begin - 1))
        --begin;
    qsizetype end = construct.end;
    while (end < within.end && blank(end))
        ++end;
    const bool lineEndBefore = begin > within.begin && text[begin - 1] == u'\n';
    const bool lineEndAfter = end < within.end && text[end] == u'\n';
    if (!(lineEndBefore || begin == 0) || !(lineEndAfter || end == text.size()))
        return construct;
    if (lineEndAfter)
        return {begin, end + 1};
    if (lineEndBefore)
        return {begin - 1, end};
    return {begin, end};
}
