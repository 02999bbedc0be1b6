#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// One thing a checker found in a document. Places are as the editor counts
// them: lines from 1, columns from 1 in UTF-16 units, a tab counting one.
struct Problem
{
    enum Severity { Error, Warning, Info };

    Severity severity = Error;
    QString file; // empty for an Untitled document
    int line = 1;
    int column = 1;
    QString message;
    QString source; // who found it: "xml", "dtd", "xsd", "relax-ng", "html"

    friend bool operator==(const Problem &, const Problem &) = default;
};

QString severityName(Problem::Severity severity);

// "FILE:LINE:COLUMN: severity: message", as compilers print them.
QString problemLine(const Problem &problem);

Q_DECLARE_METATYPE(Problem)
