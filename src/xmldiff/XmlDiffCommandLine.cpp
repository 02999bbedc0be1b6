/*
 * Runs the XML differ from the command line. It parses an optional --ignore list and exactly two
 * file paths, runs the node existence comparison, and writes the log to standard output as
 * Windows-1252. The exit status is 1 when any child was reported and 0 when none was; usage
 * errors, load errors and write errors go through failCommand.
 */
#include "xmldiff/XmlDiffCommandLine.h"

#include "files/CodePage.h"
#include "files/CommandLineOptions.h"
#include "files/StandardStreams.h"
#include "xmldiff/NodeExistence.h"

namespace {

// 0 when file 2 matches every root child of file 1, 1 when at least one is listed.
constexpr int kExitNothingReported = 0;
constexpr int kExitReported = 1;

const char kUsage[] = "usage: quillet xml-diff [--ignore NAMES] FILE1 FILE2";

int fail(const QString &message)
{
    return failCommand(QStringLiteral("xml-diff"), message);
}

struct Invocation
{
    // The same default as the dialog's. An empty --ignore value leaves no names, because
    // IgnoreList skips empty ones, so every attribute is then compared.
    QString ignore = IgnoreList::defaultText();
    QStringList files;
};

// Returns the usage error, or an empty string.
QString parseArguments(const QStringList &arguments, Invocation &invocation)
{
    const QString error = parseCommandLine(arguments, {valueOption(QStringLiteral("--ignore"), invocation.ignore)},
                                           invocation.files, QStringLiteral("unknown option %1"));
    if (!error.isEmpty())
        return error;
    // Exactly two paths are needed: three given gives "two files are needed, 3 given".
    if (invocation.files.size() != 2)
        return QStringLiteral("two files are needed, %1 given").arg(invocation.files.size());
    return QString();
}

} // namespace

int runXmlDiffCommand(const QStringList &arguments)
{
    Invocation invocation;
    const QString usageError = parseArguments(arguments, invocation);
    if (!usageError.isEmpty())
        return fail(usageError + QStringLiteral("\n") + QString::fromLatin1(kUsage));

    const NodeExistenceResult result =
        compareNodeExistence(invocation.files[0], invocation.files[1], IgnoreList(invocation.ignore));
    if (!result.ok)
        return fail(result.error.oneLine());

    if (!writeToStream(kStandardOutput, encodeWindows1252(result.logText())))
        return fail(QStringLiteral("cannot write to standard output"));
    return result.reported ? kExitReported : kExitNothingReported;
}
