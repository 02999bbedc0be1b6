/*
 * Formats a problem as a single text line.
 */
#include "core/check/Problem.h"

QString severityName(Problem::Severity severity)
{
    switch (severity) {
    case Problem::Error:
        return QStringLiteral("error");
    case Problem::Warning:
        return QStringLiteral("warning");
    case Problem::Info:
        break;
    }
    // Info, and any value outside the enum, is named "info".
    return QStringLiteral("info");
}

QString problemLine(const Problem &problem)
{
    // For example, "a.xml:3:7: error: message".
    return QStringLiteral("%1:%2:%3: %4: %5")
        .arg(problem.file)
        .arg(problem.line)
        .arg(problem.column)
        .arg(severityName(problem.severity), problem.message);
}
