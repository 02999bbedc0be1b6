/*
 * Runs the "check" command line. With no options defined, every option is a usage error. Each file
 * is read as a document and checked, and its problem lines are printed. The exit status goes from
 * 0 to 1 at the first error-level problem, and to 2 at an unreadable file, and it is never
 * lowered.
 */
#include "core/check/CheckCommandLine.h"

#include "core/check/DocumentChecks.h"
#include "core/files/CommandLineOptions.h"
#include "core/files/DocumentOpen.h"
#include "core/files/StandardStreams.h"

namespace {

constexpr int kExitClean = 0;
constexpr int kExitErrors = 1;
constexpr int kExitFailure = 2;

const char kUsage[] = "usage: quillet check FILE...";

} // namespace

int runCheckCommand(const QStringList &arguments)
{
    QStringList files;
    // The option list is empty, so anything parseCommandLine takes for an option is refused.
    const QString usageError = parseCommandLine(arguments, {}, files, QStringLiteral("unknown option %1"));
    if (!usageError.isEmpty())
        return failCommand(QStringLiteral("check"), usageError + QStringLiteral("; ") + QString::fromLatin1(kUsage));
    if (files.isEmpty())
        return failCommand(QStringLiteral("check"), QStringLiteral("no file given; ") + QString::fromLatin1(kUsage));

    int status = kExitClean;
    for (const QString &file : std::as_const(files)) {
        const DocumentText document = readDocument(file);
        if (!document.ok()) {
            failCommand(QStringLiteral("check"), document.message);
            // A failed read sets 2 for good, because a later error only raises status when it is
            // still 0.
            status = kExitFailure;
            continue;
        }
        // One write for a file's lines: standard output is unbuffered, and
        // a generated 10 MB page has 85,900 warnings.
        QStringList lines;
        for (const Problem &problem : checkDocument(file, document.text)) {
            lines << problemLine(problem);
            // Warnings and info lines are printed but never change the status.
            if (problem.severity == Problem::Error && status == kExitClean)
                status = kExitErrors;
        }
        // A failed write to standard output ends the run at once, leaving the remaining files
        // unchecked.
        if (!lines.isEmpty() && !printLine(kStandardOutput, lines.join(u'\n')))
            return kExitFailure;
    }
    return status;
}
