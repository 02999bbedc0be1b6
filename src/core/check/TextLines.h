#pragma once

#include <QList>
#include <QStringView>

// Where each line of a text starts, with line ends as the editor has them
// (CR LF, lone LF and lone CR each end a line), to turn the places checkers
// report into the editor's UTF-16 columns.
class TextLines
{
public:
    explicit TextLines(QStringView text);

    int count() const { return int(m_starts.size()); }
    // The line without its line end; empty past the last line.
    QStringView line(int number) const;
    // The 1-based UTF-16 column of the `characters`-th character of line
    // `number` (1-based, counted in code points as libxml2 and libtidy
    // count them), kept within the line and one past its end.
    int utf16Column(int number, int characters) const;

private:
    QStringView m_text;
    QList<qsizetype> m_starts;
};

// The text with each lone CR made LF, one unit for one. libxml2 and libtidy
// take a lone CR for a line end, as XML and HTML say, but do not count it as
// one (libtidy's columns then run on from the line before).
QString loneCrAsLf(QStringView text);
