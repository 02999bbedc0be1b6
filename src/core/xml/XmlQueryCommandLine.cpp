#include "core/xml/XmlQueryCommandLine.h"

#include "core/files/CommandLineOptions.h"
#include "core/files/DocumentFile.h"
#include "core/files/StandardStreams.h"
#include "core/xml/XmlQuery.h"

#include <climits>

namespace {

constexpr int kExitEmpty = 1;
// libxml2 takes a text's length as an int.
constexpr qint64 kLargestInput = INT_MAX;

int fail(const QString &message)
{
    return failCommand(QStringLiteral("xml-query"), message);
}

} // namespace

int runXmlQueryCommand(const QStringList &arguments)
{
    QString defaultPrefix = QStringLiteral("d");
    QStringList operands;
    QString usage = parseCommandLine(arguments, {valueOption(QStringLiteral("--default-prefix"), defaultPrefix)},
                                     operands, QStringLiteral("unknown option \"%1\""));
    if (usage.isEmpty() && operands.size() != 2)
        usage = QStringLiteral("expected an expression and one FILE or -");
    if (!usage.isEmpty())
        return fail(usage + QStringLiteral("; usage: quillet xml-query [--default-prefix P] EXPR FILE|-"));

    const QString &file = operands[1];
    const bool standardInput = file == u"-";
    ReadResult read;
    if (standardInput) {
        read = readStandardInput(kLargestInput);
    } else {
        const FileRead fileRead = readRegularFile(file, kLargestInput);
        read = {fileRead.ok(), fileRead.bytes, fileRead.error};
    }
    const QString name = standardInput ? QStringLiteral("(standard input)") : file;
    if (!read.ok)
        return fail(QStringLiteral("%1: %2").arg(name, read.error));

    const XPathResult result = evaluateXPath(read.bytes, false, operands[0], defaultPrefix);
    if (!result.ok) {
        if (result.position >= 0)
            return fail(result.message());
        return fail(QStringLiteral("%1:%2:%3: not well-formed: %4")
                        .arg(name)
                        .arg(result.line)
                        .arg(result.column)
                        .arg(result.error));
    }
    QByteArray out;
    if (result.kind == XPathResult::NodeSet) {
        for (const XPathNode &node : result.nodes)
            out += QByteArray::number(node.line) + ": " + node.text.toUtf8() + '\n';
    } else {
        out = result.value.toUtf8() + '\n';
    }
    if (!writeToStream(kStandardOutput, out))
        return fail(QStringLiteral("cannot write to standard output"));
    return result.isEmpty() ? kExitEmpty : 0;
}
