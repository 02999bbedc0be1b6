/*
 * Implements the plain xml-diff command, which compares two files for the existence of nodes.
 * Requests for a full diff are handed on before anything is parsed. Otherwise the options are
 * parsed into an Invocation and checked. The two files are then compared with the ignore list, and
 * the log is written to standard output in the chosen encoding. The exit code tells whether
 * anything was reported.
 */
#include "core/xmldiff/XmlDiffCommandLine.h"

#include "core/files/CommandLineOptions.h"
#include "core/files/StandardStreams.h"
#include "core/files/TextEncoding.h"
#include "core/xmldiff/FullDiffCommandLine.h"
#include "core/xmldiff/NodeExistence.h"

namespace {

// Exit codes for a comparison that ran; usage, load and write failures return whatever failCommand
// gives instead.
constexpr int kExitNothingReported = 0;
constexpr int kExitReported = 1;

const char kUsage[] = "usage: quillet xml-diff [--ignore NAMES] [--encoding windows-1252|utf-8] FILE1 FILE2";

int fail(const QString &message)
{
    return failCommand(QStringLiteral("xml-diff"), message);
}

void note(const QString &message)
{
    printLine(kStandardError, QStringLiteral("quillet xml-diff: ") + message);
}

struct Invocation
{
    // Starts as the default list and is replaced only when --ignore is given.
    QString ignore = IgnoreList::defaultText();
    QString encoding; // empty: Windows-1252 when the log fits, else UTF-8
    QStringList files;
};

// Returns the usage error, or an empty string.
QString parseArguments(const QStringList &arguments, Invocation &invocation)
{
    const QString error =
        parseCommandLine(arguments,
                         {valueOption(QStringLiteral("--ignore"), invocation.ignore),
                          valueOption(QStringLiteral("--encoding"), invocation.encoding)},
                         invocation.files, QStringLiteral("unknown option %1"));
    if (!error.isEmpty())
        return error;
    // Lowercased before the check, so "UTF-8" or "Windows-1252" are accepted as well.
    invocation.encoding = invocation.encoding.toLower();
    if (!invocation.encoding.isEmpty() && invocation.encoding != u"windows-1252" && invocation.encoding != u"utf-8")
        return QStringLiteral("unknown encoding %1, expected windows-1252 or utf-8").arg(invocation.encoding);
    // Checked after the options are taken, so "a.xml" alone gives "two files are needed, 1 given".
    if (invocation.files.size() != 2)
        return QStringLiteral("two files are needed, %1 given").arg(invocation.files.size());
    return QString();
}

// The log in Windows-1252, as the editor holds it, while every character
// fits; node names beyond it would all read "?", so then the whole log is
// UTF-8 and a note says so. An encoding asked for is kept, with a note when
// it loses characters.
QByteArray encodeLog(const QString &log, const QString &asked)
{
    // A requested UTF-8 is written without any check, since it can hold every character.
    if (asked == u"utf-8")
        return encodeText(log, TextEncoding::Utf8);
    // A negative index means every character fits Windows-1252, so the log is written in
    // Windows-1252 without a note.
    if (const qsizetype unencodable = firstUnencodable(log, TextEncoding::Windows1252); unencodable >= 0) {
        const QString first = codePointAt(log, unencodable);
        if (asked.isEmpty()) {
            note(QStringLiteral("the log is written in UTF-8: Windows-1252 cannot hold %1 and other characters "
                                "of its node names").arg(first));
            return encodeText(log, TextEncoding::Utf8);
        }
        note(QStringLiteral("Windows-1252 cannot hold %1 and other characters of the log's node names; "
                            "they are written as \"?\"").arg(first));
    }
    return encodeText(log, TextEncoding::Windows1252);
}

} // namespace

int runXmlDiffCommand(const QStringList &arguments)
{
    // This runs before parsing, so full-diff options are never checked against this command's
    // usage.
    if (asksForFullDiff(arguments))
        return runXmlFullDiffCommand(arguments);
    Invocation invocation;
    const QString usageError = parseArguments(arguments, invocation);
    if (!usageError.isEmpty())
        return fail(usageError + QStringLiteral("; ") + QString::fromLatin1(kUsage));

    const NodeExistenceResult result =
        compareNodeExistence(invocation.files[0], invocation.files[1], IgnoreList(invocation.ignore));
    if (!result.ok)
        return fail(result.error.oneLine());

    // Even a completed comparison counts as a failure if standard output cannot take the bytes.
    if (!writeToStream(kStandardOutput, encodeLog(result.logText(), invocation.encoding)))
        return fail(QStringLiteral("cannot write to standard output"));
    return result.reported ? kExitReported : kExitNothingReported;
}
