#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// A half-open range [begin, end) of UTF-16 positions.
struct Range
{
    qsizetype begin = 0;
    qsizetype end = 0;

    qsizetype size() const { return end - begin; }
    bool isEmpty() const { return end <= begin; }
    bool contains(const Range &other) const { return begin <= other.begin && other.end <= end; }
    QStringView in(QStringView text) const { return text.mid(begin, end - begin); }
};

// A removed construct alone on its line (only blanks and tabs between it
// and the LFs around it, or the ends of the text) takes its line with it:
// the range grows by those blanks and one LF. Otherwise it stays as it is.
// The line is looked for within `within`.
Range withItsLine(QStringView text, Range construct, Range within);

// The markup options never rewrite the text: they record edits, which are
// applied once, and every character no edit covers is copied through.
class EditList
{
public:
    // Where an edit goes among edits at the same position: text that closes
    // what stands before it (a closing quote), then replacements and
    // removals, then text that belongs to what follows (" /" before ">").
    enum Order { AttachLeft = 0, Replace = 1, AttachRight = 2 };

    void replace(Range range, QStringView replacement, Order order = Replace);
    void remove(Range range) { replace(range, QStringView()); }
    void insert(qsizetype position, QStringView text, Order order) { replace({position, position}, text, order); }

    bool isEmpty() const { return m_edits.isEmpty(); }
    qsizetype size() const { return m_edits.size(); }

    // The text with every edit applied. An edit that starts inside a range
    // an earlier edit replaced or removed is dropped: removing a tag takes
    // the edits of its attributes with it.
    QString apply(QStringView text);

private:
    // A 20 MB page can take a million edits: kept small, with the
    // replacement texts one after the other in m_texts instead of a string each.
    struct Edit
    {
        qsizetype begin;
        qint32 length;
        qint32 textBegin;
        qint32 textSize;
        Order order;
    };
    static bool before(const Edit &a, const Edit &b)
    {
        return a.begin < b.begin || (a.begin == b.begin && a.order < b.order);
    }

    // In text order; edits at one position and order in the order they came.
    QList<Edit> m_edits;
    QString m_texts;
};
