/*
 * Indexes where each line starts, so that checker positions map to the editor's lines and UTF-16
 * columns; it also turns lone CRs into LFs.
 */
#include "core/check/TextLines.h"

TextLines::TextLines(QStringView text)
    : m_text(text)
{
    m_starts.append(0);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // For CR LF the index steps onto the LF, so only one start is added after the pair.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        if (text[i] == u'\r' || text[i] == u'\n')
            m_starts.append(i + 1);
    }
}

QStringView TextLines::line(int number) const
{
    if (number < 1 || number > count())
        return {};
    const qsizetype start = m_starts[number - 1];
    qsizetype end = number < count() ? m_starts[number] : m_text.size();
    while (end > start && (m_text[end - 1] == u'\n' || m_text[end - 1] == u'\r'))
        --end;
    return m_text.mid(start, end - start);
}

int TextLines::utf16Column(int number, int characters) const
{
    const QStringView text = line(number);
    qsizetype at = 0;
    // Each step passes one code point, and a surrogate pair is two units: in a line of a pair
    // followed by "ab", character 3 is column 4.
    for (int seen = 1; seen < characters && at < text.size(); ++seen)
        at += (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) ? 2 : 1;
    return int(at) + 1;
}

QString loneCrAsLf(QStringView text)
{
    QString result = text.toString();
    for (qsizetype i = 0; i < result.size(); ++i) {
        // A CR at the very end, or before anything but LF, becomes LF; the size stays the same, so
        // positions do not shift.
        if (result[i] == u'\r' && (i + 1 == result.size() || result[i + 1] != u'\n'))
            result[i] = u'\n';
    }
    return result;
}
