/*
 * Runs the xml-query command. It reads the options and operands, then opens FILE or takes standard
 * input. The XPath is evaluated by reading the descriptor as a stream, and the result goes to
 * standard output: one "LINE: text" per node, or the single value.
 */
#include "core/xml/XmlQueryCommandLine.h"

#include "core/files/CommandLineOptions.h"
#include "core/files/DocumentFile.h"
#include "core/files/StandardStreams.h"
#include "core/xml/XmlQuery.h"

#include <malloc.h>
#include <unistd.h>

namespace {

// Returned after a successful evaluation that gave an empty node set or an empty string.
constexpr int kExitEmpty = 1;

int fail(const QString &message)
{
    return failCommand(QStringLiteral("xml-query"), message);
}

} // namespace

int runXmlQueryCommand(const QStringList &arguments)
{
    // libxml2's tree is a million small blocks for 10 MB; glibc's fast bins
    // then spend more time merging them on free than the parse took. Without
    // them, count(//*) on 10 MB takes 0.31 s of CPU instead of 0.46 s.
    mallopt(M_MXFAST, 0);
    QString defaultPrefix = QStringLiteral("d");
    QStringList operands;
    QString usage = parseCommandLine(arguments, {valueOption(QStringLiteral("--default-prefix"), defaultPrefix)},
                                     operands, QStringLiteral("unknown option \"%1\""));
    // The operand count is checked only when the options parsed, so the first problem found is the
    // one reported.
    if (usage.isEmpty() && operands.size() != 2)
        usage = QStringLiteral("expected an expression and one FILE or -");
    if (!usage.isEmpty())
        return fail(usage + QStringLiteral("; usage: quillet xml-query [--default-prefix P] EXPR FILE|-"));

    const QString &file = operands[1];
    const bool standardInput = file == u"-";
    const QString name = standardInput ? QStringLiteral("(standard input)") : file;
    int descriptor = kStandardInput;
    if (!standardInput) {
        const OpenedFile opened = openRegularFile(file);
        if (opened.descriptor < 0)
            return fail(QStringLiteral("%1: %2").arg(name, opened.error));
        descriptor = opened.descriptor;
    }
    const XPathResult result = evaluateXPathOnFile(descriptor, operands[0], defaultPrefix);
    // Only a descriptor opened here is closed. Standard input stays open.
    if (!standardInput)
        ::close(descriptor);
    if (!result.ok) {
        // An expression error is reported in the user's sentence. A document error is reported as
        // "FILE:LINE:COLUMN", for example "(standard input):3:7: not well-formed: …".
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
    // A number or boolean counts as a result even when it is 0 or false.
    return result.isEmpty() ? kExitEmpty : 0;
}
