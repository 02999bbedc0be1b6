#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// A position as the protocol counts it: 0-based line and UTF-16 unit.
struct LspPosition
{
    int line = 0;
    int character = 0;
    bool operator==(const LspPosition &) const = default;
};

// A document's text as the server holds it, with the start of each line, so
// that an editor index becomes a line and character in O(log n). Lines end at
// LF, CR LF or a lone CR, as the document has them; the protocol counts all
// three. Edits update the line table around the change only: a key in a
// 10 MB page moves the later entries, never scans the text.
class LspText
{
public:
    explicit LspText(const QString &text = {});

    const QString &text() const { return m_text; }
    int lineCount() const { return int(m_lineStarts.size()); }

    LspPosition position(int index) const;
    // Positions past a line's end mean its end, as the protocol asks.
    int index(LspPosition position) const;
    static QJsonObject json(LspPosition position);
    static LspPosition fromJson(const QJsonValue &value);

    // Replaces text[start, start + removed) by `inserted` and returns the
    // change as the server applies it: the range in the text before.
    QJsonObject replace(int start, int removed, const QString &inserted);

private:
    bool startsLine(int index) const;
    int lineEnd(int line) const;

    QString m_text;
    QList<int> m_lineStarts;
};
