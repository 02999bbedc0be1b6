#include "xmldiff/XmlDiffCommandLine.h"

#include "files/CodePage.h"
#include "files/StandardStreams.h"
#include "xmldiff/NodeExistence.h"

namespace {

constexpr int kExitNothingReported = 0;
constexpr int kExitReported = 1;
constexpr int kExitFailure = 2;

const char kUsage[] = "usage: quillet xml-diff [--ignore NAMES] FILE1 FILE2";

int fail(const QString &message)
{
    printLine(kStandardError, QStringLiteral("quillet xml-diff: ") + message);
    return kExitFailure;
}

struct Invocation
{
    QString ignore = IgnoreList::defaultText();
    QStringList files;
};

// Returns the usage error, or an empty string.
QString parseArguments(const QStringList &arguments, Invocation &invocation)
{
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (optionsEnded || argument == u"-" || !argument.startsWith(u'-')) {
            invocation.files << argument;
        } else if (argument == u"--") {
            optionsEnded = true;
        } else if (argument == u"--ignore") {
            if (i + 1 >= arguments.size())
                return QStringLiteral("--ignore needs a value");
            invocation.ignore = arguments[++i];
        } else if (argument.startsWith(u"--ignore=")) {
            invocation.ignore = argument.mid(9);
        } else {
            return QStringLiteral("unknown option %1").arg(argument);
        }
    }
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
