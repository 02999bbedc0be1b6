#pragma once

#include <QString>
#include <QStringView>

// Finds a plain text the way Find does: letter case either matters, or
// both texts are compared upper-cased unit by unit (QChar::toUpper), so
// positions in the text stay positions of the match. An empty pattern
// finds nothing. Shared by Find, Replace and Find in Files.
class PlainMatcher
{
public:
    PlainMatcher(QStringView pattern, bool matchCase);

    qsizetype size() const { return m_pattern.size(); }
    // The first match starting at `from` or later, or -1.
    qsizetype indexIn(QStringView text, qsizetype from) const;
    // The last match starting at `from` or earlier, or -1.
    qsizetype lastIndexIn(QStringView text, qsizetype from) const;

    // QChar::toUpper of one UTF-16 unit, from a table built once.
    static char16_t upper(char16_t unit);

private:
    QString m_pattern; // upper-cased when case-blind
    bool m_matchCase;
};
