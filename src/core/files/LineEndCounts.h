#pragma once

#include <QByteArrayView>
#include <QString>

enum class LineEnd { CrLf, Lf, Cr };

// How many line ends of each kind a text holds, kept up to date edit by
// edit: each edit recounts only the changed bytes and one byte either side,
// so a CR and an LF that meet or part are seen, and no edit rescans the text.
class LineEndCounts
{
public:
    // The counts of a whole text, in UTF-8 (line ends are ASCII in it).
    void reset(QByteArrayView text);
    // `inserted` goes in between the bytes `before` and `after` (0 where
    // there is none: at the start or end of the text).
    void insert(char before, QByteArrayView inserted, char after);
    // `removed` goes from between `before` and `after`.
    void remove(char before, QByteArrayView removed, char after);

    // "CR LF", "LF", "CR", "Mixed", or "" for a text without line ends.
    QString name() const;
    // The line end Enter inserts: the one the text uses throughout, else
    // (no line end yet, or mixed ones) `fallback`, that of a new document.
    LineEnd enterLineEnd(LineEnd fallback = LineEnd::CrLf) const;

    qint64 crlf = 0;
    qint64 lf = 0;
    qint64 cr = 0;

private:
    void count(char before, QByteArrayView middle, char after, int sign);
};

// "CR LF", "LF", "CR".
QString lineEndName(LineEnd lineEnd);
// The characters: "\r\n", "\n", "\r".
QString lineEndText(LineEnd lineEnd);
