/*
 * Turns "description|patterns" pairs into Qt name filters whose letters match in either case, and
 * adds a default extension to typed names.
 */
#include "ui/FileFilter.h"

#include <QFileInfo>

// Each letter becomes a bracket pair of both cases, so "*.htm" gives "*.[hH][tT][mM]"; patterns
// are joined by blanks, as Qt separates them.
QString caseBlindPatterns(const QString &patterns)
{
    QStringList out;
    const QStringList parts = patterns.split(u';', Qt::SkipEmptyParts);
    for (const QString &raw : parts) {
        const QString pattern = raw.trimmed();
        if (pattern == u"*.*") {
            out << QStringLiteral("*");
            continue;
        }
        QString blind;
        for (const QChar c : pattern) {
            const QChar lower = c.toLower();
            const QChar upper = c.toUpper();
            if (lower != upper)
                blind += u'[' + QString(lower) + QString(upper) + u']';
            else
                blind += c;
        }
        out << blind;
    }
    return out.join(u' ');
}

QStringList qtNameFilters(const QString &filter)
{
    QStringList result;
    if (filter.isEmpty())
        return result;
    const QStringList parts = filter.split(u'|');
    // Parts are taken two at a time; an odd last part has no pattern and is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        result << parts[i] + QStringLiteral(" (") + caseBlindPatterns(parts[i + 1]) + u')';
    return result;
}

QString withDefaultExtension(const QString &path, const QString &defaultExtension)
{
    const QFileInfo info(path);
    // With extension "TXT", "notes" becomes "notes.txt"; a name with a suffix, an existing file or
    // a path ending in a separator is returned unchanged.
    if (defaultExtension.isEmpty() || !info.suffix().isEmpty() || info.exists() || info.fileName().isEmpty())
        return path;
    return path + u'.' + defaultExtension.toLower();
}
