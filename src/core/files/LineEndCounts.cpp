/*
 * Counts CR LF, LF and CR line ends in a byte text and keeps the counts current across edits.
 * reset scans the whole text. insert and remove each call count twice on a small window, once
 * without the changed bytes and once with them, and the difference between the two scans is added
 * to the totals. name and enterLineEnd only read the three counts.
 */
#include "core/files/LineEndCounts.h"

namespace {

struct Counts
{
    qint64 crlf = 0, lf = 0, cr = 0;
};

// A CR directly followed by an LF counts once as CR LF, and the LF is then skipped; so "\r\r\n"
// gives one CR and one CR LF.
void scan(const char *data, qsizetype size, Counts &counts)
{
    const char *end = data + size;
    for (const char *p = data; p < end; ++p) {
        const char c = *p;
        if (c == '\r') {
            // Checking p + 1 against end keeps a CR on the last byte from reading past the buffer;
            // such a CR counts as lone.
            if (p + 1 < end && p[1] == '\n') {
                ++counts.crlf;
                ++p;
            } else {
                ++counts.cr;
            }
        } else if (c == '\n') {
            ++counts.lf;
        }
    }
}

} // namespace

void LineEndCounts::reset(QByteArrayView text)
{
    Counts counts;
    scan(text.data(), text.size(), counts);
    crlf = counts.crlf;
    lf = counts.lf;
    cr = counts.cr;
}

// A zero byte means no neighbour and is left out of the window. A sign of -1 takes the window's
// counts away and 1 adds them. For example, with before '\r', after '\n' and an empty middle the
// window holds one CR LF; with "x" between them it holds one CR and one LF.
void LineEndCounts::count(char before, QByteArrayView middle, char after, int sign)
{
    QByteArray window;
    window.reserve(middle.size() + 2);
    if (before)
        window.append(before);
    window.append(middle.data(), middle.size());
    if (after)
        window.append(after);
    Counts counts;
    scan(window.constData(), window.size(), counts);
    crlf += sign * counts.crlf;
    lf += sign * counts.lf;
    cr += sign * counts.cr;
}

// A pair that crosses the window's edge is counted alike before and after
// the edit, so it cancels out; every pair inside is counted as it is.
void LineEndCounts::insert(char before, QByteArrayView inserted, char after)
{
    count(before, {}, after, -1);
    count(before, inserted, after, 1);
}

void LineEndCounts::remove(char before, QByteArrayView removed, char after)
{
    count(before, removed, after, -1);
    count(before, {}, after, 1);
}

QString LineEndCounts::name() const
{
    // Each kind present adds one, so any two present give "Mixed".
    const int kinds = (crlf > 0) + (lf > 0) + (cr > 0);
    if (kinds > 1)
        return QStringLiteral("Mixed");
    if (crlf > 0)
        return QStringLiteral("CR LF");
    if (lf > 0)
        return QStringLiteral("LF");
    if (cr > 0)
        return QStringLiteral("CR");
    return QString();
}

LineEnd LineEndCounts::enterLineEnd(LineEnd fallback) const
{
    if (crlf > 0 && lf == 0 && cr == 0)
        return LineEnd::CrLf;
    if (lf > 0 && crlf == 0 && cr == 0)
        return LineEnd::Lf;
    if (cr > 0 && crlf == 0 && lf == 0)
        return LineEnd::Cr;
    return fallback;
}

QString lineEndName(LineEnd lineEnd)
{
    switch (lineEnd) {
    case LineEnd::CrLf: return QStringLiteral("CR LF");
    case LineEnd::Lf: return QStringLiteral("LF");
    case LineEnd::Cr: return QStringLiteral("CR");
    }
    return QString();
}

QString lineEndText(LineEnd lineEnd)
{
    switch (lineEnd) {
    case LineEnd::CrLf: return QStringLiteral("\r\n");
    case LineEnd::Lf: return QStringLiteral("\n");
    case LineEnd::Cr: return QStringLiteral("\r");
    }
    return QString();
}
