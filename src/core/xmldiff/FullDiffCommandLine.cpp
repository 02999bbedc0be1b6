/*
 * Turns the xml-diff arguments into FullDiffOptions, runs the full comparison on the two named
 * files and writes its report as text or JSON to standard output. Bad usage, an unreadable file or
 * a failed write goes through failCommand under the xml-diff name; otherwise the exit value says
 * whether differences were found.
 */
#include "core/xmldiff/FullDiffCommandLine.h"

#include "core/files/CommandLineOptions.h"
#include "core/files/StandardStreams.h"
#include "core/xmldiff/FullDiffReport.h"


namespace {

const char kUsage[] = "usage: quillet xml-diff --full [--key NAME]... [--ignore NAMES] [--ignore-whitespace] "
                      "[--ignore-comments] [--ignore-pi] [--ignore-prefixes] [--format text|json] FILE1 FILE2";

int fail(const QString &message)
{
    return failCommand(QStringLiteral("xml-diff"), message);
}

} // namespace

bool asksForFullDiff(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        // Arguments after "--" are file names, so a file named --full there does not select this
        // mode: "a.xml", "--", "--full" gives false.
        if (argument == u"--")
            return false;
        if (argument == u"--full")
            return true;
    }
    return false;
}

int runXmlFullDiffCommand(const QStringList &arguments)
{
    FullDiffOptions options;
    bool full = false;
    QString format = QStringLiteral("text");
    QStringList files;
    // An empty --key value is refused with its own message; --key may repeat, and elementItem
    // tries the names in the order given.
    const CommandLineOption key{QStringLiteral("--key"), true, [&options](const QString &value) {
                                    if (value.isEmpty())
                                        return QStringLiteral("--key needs an attribute name");
                                    options.keys << value;
                                    return QString();
                                }};
    // Each --ignore value may hold several names and repeats add up: "--ignore a,b --ignore c"
    // ignores a, b and c.
    const CommandLineOption ignore{QStringLiteral("--ignore"), true, [&options](const QString &value) {
                                       options.ignoredAttributes << attributeNameList(value);
                                       return QString();
                                   }};
    // --full is listed among the options so its presence is not an unknown option; every
    // non-option argument lands in files.
    QString error = parseCommandLine(
        arguments,
        {switchOption(QStringLiteral("--full"), full), key, ignore,
         switchOption(QStringLiteral("--ignore-whitespace"), options.ignoreWhitespace),
         switchOption(QStringLiteral("--ignore-comments"), options.ignoreComments),
         switchOption(QStringLiteral("--ignore-pi"), options.ignoreProcessingInstructions),
         switchOption(QStringLiteral("--ignore-prefixes"), options.ignorePrefixes),
         valueOption(QStringLiteral("--format"), format)},
        files, QStringLiteral("unknown option %1"));
    // Errors are checked in turn and only the first one found is reported, with the usage line
    // appended.
    if (error.isEmpty() && format != u"text" && format != u"json")
        error = QStringLiteral("unknown format %1, expected text or json").arg(format);
    if (error.isEmpty() && files.size() != 2)
        error = QStringLiteral("two files are needed, %1 given").arg(files.size());
    if (!error.isEmpty())
        return fail(error + QStringLiteral("; ") + QString::fromLatin1(kUsage));

    const FullDiffResult result = compareXmlFull(files[0], files[1], options);
    if (!result.ok)
        return fail(result.error.oneLine());
    const QByteArray report = format == u"json" ? fullDiffJson(files[0], files[1], result.differences)
                                                : fullDiffText(result.differences);
    if (!writeToStream(kStandardOutput, report))
        return fail(QStringLiteral("cannot write to standard output"));
    // The report is written whether or not there are differences; the exit value alone tells them
    // apart.
    return result.differences.isEmpty() ? 0 : 1;
}
