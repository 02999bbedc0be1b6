#include "core/editing/DeleteRule.h"

#include <QChar>

#include <algorithm>

std::optional<TextRange> deleteRange(QStringView text, int selStart, int selLength)
{
    if (selStart < 0 || selStart >= text.size())
        return std::nullopt;
    const int available = int(text.size()) - selStart;
    if (selLength > 0)
        return TextRange{selStart, std::min(selLength, available)};

    int length = 1;
    const QChar first = text[selStart];
    if (first == u'\r')
        length = 2;
    // Half a surrogate pair is no character: deleting it alone would corrupt the text.
    else if (first.isHighSurrogate() && available > 1 && text[selStart + 1].isLowSurrogate())
        length = 2;
    return TextRange{selStart, std::min(length, available)};
}
