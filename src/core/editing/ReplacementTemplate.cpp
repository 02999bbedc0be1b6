/*
 * Parses a replacement text once into an ordered list of pieces, each either a literal run or a
 * group number, so that each match only has to concatenate them. The constructor walks the text,
 * gathering literal characters and flushing them as a piece whenever a group reference appears.
 * appendTo then replays the pieces for one match, taking each group's captured text from that
 * match.
 */
#include "core/editing/ReplacementTemplate.h"

#include <QRegularExpressionMatch>

#include <algorithm>

ReplacementTemplate::ReplacementTemplate(const QString &text, bool regularExpression)
{
    // A plain search keeps the whole text as one literal piece, so backslashes and dollar signs
    // stay exactly as typed.
    if (!regularExpression) {
        m_pieces.append({text});
        return;
    }
    QString literal;
    // Flushing the pending literal first keeps the pieces in text order: "a$1b" gives the pieces
    // "a", group 1, "b".
    const auto addGroup = [&](int group) {
        if (!literal.isEmpty())
            m_pieces.append({literal});
        literal.clear();
        m_pieces.append({QString(), group});
        m_highestGroup = std::max(m_highestGroup, group);
    };
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        const QChar next = i + 1 < size ? text[i + 1] : QChar();
        // A backslash that is the last character fails the length test and falls through to the
        // final branch, so it stays a literal backslash.
        if (c == u'\\' && i + 1 < size) {
            ++i;
            // Only ASCII 0 to 9 count, and only one digit is read, so "\12" is group 1 followed by
            // a literal "2".
            if (next.isDigit() && next.unicode() < 0x80)
                addGroup(next.digitValue());
            else if (next == u'n')
                literal += u'\n';
            else if (next == u'r')
                literal += u'\r';
            else if (next == u't')
                literal += u'\t';
            else
                literal += next;
        } else if (c == u'$' && next.isDigit() && next.unicode() < 0x80) {
            addGroup(next.digitValue());
            ++i;
        } else if (c == u'$' && next == u'$') {
            literal += u'$';
            ++i;
        } else if (c == u'$' && next == u'{') {
            // ${N}: any number of digits; anything else is taken as it is.
            const qsizetype close = text.indexOf(u'}', i + 2);
            // For "${12}" with i on the "$", close is i + 5 and the slice from i + 2 has length 2,
            // giving "12". A missing "}" (close is -1) or "${}" (close is i + 2) gives empty
            // digits.
            const QStringView digits = close > i + 2 ? QStringView(text).sliced(i + 2, close - i - 2) : QStringView();
            bool ok = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar d) {
                return d >= u'0' && d <= u'9';
            });
            // A run of digits too long for an int makes toInt fail, which clears ok so the text is
            // kept literally.
            const int group = ok ? digits.toInt(&ok) : 0;
            if (ok) {
                addGroup(group);
                i = close;
            } else {
                // Only the "$" is added here; the loop goes on at the "{", so the rest of the text
                // follows as ordinary characters.
                literal += c;
            }
        } else {
            literal += c;
        }
    }
    // An empty text still yields one empty literal piece, so the list is not left empty.
    if (!literal.isEmpty() || m_pieces.isEmpty())
        m_pieces.append({literal});
}

void ReplacementTemplate::appendTo(QString &out, const QRegularExpressionMatch *groups) const
{
    for (const Piece &piece : m_pieces) {
        // With a null match, group pieces add nothing; only literals are written.
        if (piece.group < 0)
            out += piece.literal;
        else if (groups)
            out += groups->capturedView(piece.group);
    }
}
