#pragma once

#include <QStringView>

#include <optional>

// A range of UTF-16 positions.
struct TextRange
{
    int start = 0;
    int length = 0;
};

// What the Delete command removes from `text` for a text box whose selection
// is `selStart`/`selLength`: the selection when there is one; otherwise the
// character after the caret, where a CR goes together with the character
// after it (so a CR LF pair goes as one) and a surrogate pair goes whole.
// Nothing when the caret stands at the very end.
std::optional<TextRange> deleteRange(QStringView text, int selStart, int selLength);
