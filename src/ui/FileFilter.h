#pragma once

#include <QString>
#include <QStringList>

// Translates a "desc|pattern|desc|pattern..." filter into Qt name filters.
// Each description keeps its text; the patterns follow in parentheses, where
// Qt reads them. "*.*" lists every file (also names without a dot) and
// letters match in either case, as users coming from Windows expect.
// An empty filter gives an empty list: no file-type list, every file shown.
QStringList qtNameFilters(const QString &filter);

// The pattern list of one filter pair ("*.htm*;*.html") made case-blind.
QString caseBlindPatterns(const QString &patterns);

// A typed file name with the default extension appended, in lower case,
// when the name has no extension and no file of exactly that name exists,
// so "README" and "Makefile" stay as typed and "notes" becomes "notes.txt".
QString withDefaultExtension(const QString &path, const QString &defaultExtension);
