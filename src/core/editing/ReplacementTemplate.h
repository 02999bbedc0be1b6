#pragma once

#include <QList>
#include <QString>
#include <QStringView>

class QRegularExpressionMatch;

// The replacement text of Replace. Taken literally for a plain search. For a
// regular expression, \1 to \9 and $1 to $9 (and ${N} for any group number,
// \0, $0 or ${0} for the whole match) insert a group's text; \n, \r and \t
// are a line feed, a carriage return and a tab; \\ is a backslash and $$ a
// dollar sign; a backslash before any other character stands for that
// character. A group that took no part in the match inserts nothing.
class ReplacementTemplate
{
public:
    ReplacementTemplate() = default;
    ReplacementTemplate(const QString &text, bool regularExpression);

    // The highest group number the text refers to (0 when none).
    int highestGroup() const { return m_highestGroup; }

    // Appends the replacement for one match; `groups` may be null when the
    // template is literal. A group the match lacks inserts nothing.
    void appendTo(QString &out, const QRegularExpressionMatch *groups) const;

private:
    struct Piece
    {
        QString literal;
        int group = -1; // a group's text instead of the literal
    };
    QList<Piece> m_pieces;
    int m_highestGroup = -1;
};
