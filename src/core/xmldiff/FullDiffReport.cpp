/*
 * Renders a list of differences either as plain text, one line per difference, or as an indented
 * JSON document. In the text form every old and new value goes through quotedValue, which wraps it
 * in double quotes and escapes anything that could end the quote or the line.
 */
#include "core/xmldiff/FullDiffReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Only the double quote, the backslash, LF, CR and tab are escaped, and every other character is
// copied as is; a"b becomes "a\"b" with the outer quotes added.
QString quotedValue(const QString &value)
{
    QString out = QStringLiteral("\"");
    for (QChar c : value) {
        switch (c.unicode()) {
        case '"':
            out += QStringLiteral("\\\"");
            break;
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        default:
            out += c;
        }
    }
    return out + u'"';
}

} // namespace

QByteArray fullDiffText(const QList<FullDifference> &differences)
{
    QByteArray out;
    for (const FullDifference &d : differences) {
        // The three-argument arg fills %1 to %3, and each later single arg fills the lowest
        // placeholder still left, so line1, path2 and line2 land in %4, %5 and %6.
        QString line = QStringLiteral("%1 %2 %3:%4 %5:%6")
                           .arg(kindText(d.kind), nodeText(d.node), d.path1)
                           .arg(d.line1)
                           .arg(d.path2)
                           .arg(d.line2);
        // Only the values flagged as present are written: both as OLD -> NEW, otherwise whichever
        // one exists, and nothing when neither flag is set.
        if (d.hasOld && d.hasNew)
            line += u' ' + quotedValue(d.oldValue) + QStringLiteral(" -> ") + quotedValue(d.newValue);
        else if (d.hasOld)
            line += u' ' + quotedValue(d.oldValue);
        else if (d.hasNew)
            line += u' ' + quotedValue(d.newValue);
        out += line.toUtf8();
        out += '\n';
    }
    return out;
}

QByteArray fullDiffJson(const QString &path1, const QString &path2, const QList<FullDifference> &differences)
{
    QJsonArray list;
    for (const FullDifference &d : differences) {
        QJsonObject entry{{QStringLiteral("kind"), kindText(d.kind)},
                          {QStringLiteral("node"), nodeText(d.node)},
                          {QStringLiteral("name"), d.name},
                          {QStringLiteral("path1"), d.path1},
                          {QStringLiteral("line1"), d.line1},
                          {QStringLiteral("path2"), d.path2},
                          {QStringLiteral("line2"), d.line2}};
        if (d.hasOld)
            entry.insert(QStringLiteral("old"), d.oldValue);
        if (d.hasNew)
            entry.insert(QStringLiteral("new"), d.newValue);
        list.append(entry);
    }
    // equal is true exactly when the list is empty.
    const QJsonObject report{{QStringLiteral("file1"), path1},
                             {QStringLiteral("file2"), path2},
                             {QStringLiteral("equal"), differences.isEmpty()},
                             {QStringLiteral("differences"), list}};
    return QJsonDocument(report).toJson(QJsonDocument::Indented);
}
