/*
 * Command-line replace mode. It reads the switches and the PATTERN REPLACEMENT FILE... operands,
 * then checks both the pattern and the replacement template before touching any file. Each file is
 * then passed to replaceInFile, which writes it back unless --dry-run is given. A problem with one
 * file is noted on standard error and the loop goes on. Each changed file prints its count of
 * replacements on standard output.
 */
#include "core/editing/ReplaceCommandLine.h"

#include "core/editing/FileSearch.h"
#include "core/editing/TextReplace.h"
#include "core/files/CommandLineOptions.h"
#include "core/files/StandardStreams.h"

#include <QFileInfo>

namespace {

// Exit codes: 0 when at least one file changed, 1 when none did, 2 when any file failed.
constexpr int kExitChanged = 0;
constexpr int kExitUnchanged = 1;
constexpr int kExitFailure = 2;

const QString kMode = QStringLiteral("replace");

void note(const QString &text)
{
    printLine(kStandardError, QStringLiteral("quillet replace: ") + text);
}

} // namespace

int runReplaceCommand(const QStringList &arguments)
{
    SearchOptions options;
    bool ignoreCase = false;
    bool dryRun = false;
    QStringList operands;
    const QString usage = parseCommandLine(arguments,
                                           {switchOption(QStringLiteral("--regex"), options.regularExpression),
                                            switchOption(QStringLiteral("--ignore-case"), ignoreCase),
                                            switchOption(QStringLiteral("--dry-run"), dryRun)},
                                           operands, QStringLiteral("unknown option \"%1\"; see quillet --help"));
    // Any non-empty message from the parser counts as a usage error.
    if (!usage.isEmpty())
        return failCommand(kMode, usage);
    // At least three operands are needed: the pattern, the replacement and one file.
    if (operands.size() < 3)
        return failCommand(kMode, QStringLiteral("expected PATTERN REPLACEMENT FILE...; see quillet --help"));
    // Letter case matters unless --ignore-case is given.
    options.matchCase = !ignoreCase;
    // The two takeFirst calls leave only the file paths in `operands`.
    const QString pattern = operands.takeFirst();
    if (pattern.isEmpty())
        return failCommand(kMode, QStringLiteral("the PATTERN is empty"));
    const TextSearch search(pattern, options);
    if (!search.isValid())
        return failCommand(kMode, search.errorMessage());
    const ReplacementTemplate replacement(operands.takeFirst(), options.regularExpression);
    // The replacement is checked against the search before any file is read.
    if (const QString error = replacementError(search, replacement); !error.isEmpty())
        return failCommand(kMode, error);

    bool changed = false;
    bool failed = false;
    for (const QString &path : std::as_const(operands)) {
        // A folder counts as a failure, but the remaining paths are still processed.
        if (QFileInfo(path).isDir()) {
            failed = true;
            note(QStringLiteral("%1: is a folder, not a file").arg(path));
            continue;
        }
        // The last argument allows writing only without --dry-run. A dry run still counts matches
        // and prints them.
        const FileOutcome outcome = replaceInFile(path, search, replacement, !dryRun);
        switch (outcome.status) {
        // Binary and oversized files are noted but not counted as failures, so they leave the exit
        // code at 0 or 1.
        case FileOutcome::Binary:
            note(QStringLiteral("%1: skipped, a binary file").arg(path));
            break;
        case FileOutcome::TooLarge:
            note(QStringLiteral("%1: skipped, larger than 50 MB").arg(path));
            break;
        case FileOutcome::Failed:
        case FileOutcome::GaveUp:
        case FileOutcome::Cancelled:
            failed = true;
            note(QStringLiteral("%1: %2").arg(path, outcome.error));
            break;
        case FileOutcome::Done:
            // A file with nothing replaced prints nothing.
            if (!outcome.changed)
                break;
            changed = true;
            // If standard output cannot be written, the command stops at once and the files still
            // to come are not processed.
            if (!printLine(kStandardOutput,
                           path + QStringLiteral(": ")
                               + countOf(outcome.matchCount, QStringLiteral("replacement"), QStringLiteral("replacements"))))
                return failCommand(kMode, QStringLiteral("cannot write to standard output"));
            break;
        }
    }
    // A failure outranks any changes made to other files.
    if (failed)
        return kExitFailure;
    return changed ? kExitChanged : kExitUnchanged;
}
