/*
 * Runs the xml-format command: parses the options into XmlFormatOptions, reads one file or
 * standard input up to INT_MAX bytes, and formats it as a Document. Without --in-place, the
 * formatted text goes to standard output as formatXml produces it; with it, the whole result is
 * written back to the file atomically, and only when it changed. The exit status is 0 on success,
 * 1 when the text is not well-formed (its place goes to standard error), and failCommand's code
 * for any other error.
 */
#include "core/xml/XmlFormatCommandLine.h"

#include "core/files/CommandLineOptions.h"
#include "core/files/DocumentFile.h"
#include "core/files/StandardStreams.h"
#include "core/xml/XmlFormat.h"

#include <climits>

namespace {

// Kept apart from the codes fail returns, so a script can tell bad XML from a failed command.
constexpr int kExitNotWellFormed = 1;
// libxml2 takes a text's length as an int.
constexpr qint64 kLargestInput = INT_MAX;
// --indent values above this are refused.
constexpr int kLargestIndent = 16;

int fail(const QString &message)
{
    return failCommand(QStringLiteral("xml-format"), message);
}

struct Invocation
{
    QString indent;
    bool tabs = false;
    bool linearize = false;
    bool inPlace = false;
    QStringList inputs;
};

// Returns an empty string on success or the message to print; invocation and options are filled as
// it goes.
QString parseArguments(const QStringList &arguments, Invocation &invocation, XmlFormatOptions &options)
{
    const QString error = parseCommandLine(arguments,
                                           {valueOption(QStringLiteral("--indent"), invocation.indent),
                                            switchOption(QStringLiteral("--tabs"), invocation.tabs),
                                            switchOption(QStringLiteral("--linearize"), invocation.linearize),
                                            switchOption(QStringLiteral("--in-place"), invocation.inPlace)},
                                           invocation.inputs, QStringLiteral("unknown option \"%1\""));
    if (!error.isEmpty())
        return error;
    if (invocation.inputs.size() != 1)
        return QStringLiteral("expected exactly one FILE or -");
    if (invocation.inPlace && invocation.inputs[0] == u"-")
        return QStringLiteral("--in-place cannot rewrite standard input");
    if (invocation.tabs && !invocation.indent.isEmpty())
        return QStringLiteral("--indent and --tabs exclude each other");
    options.linearize = invocation.linearize;
    if (invocation.tabs)
        options.indentUnit = "\t";
    // --indent 0 gives an empty unit: lines still break, with no indentation for nesting.
    if (!invocation.indent.isEmpty()) {
        bool number = false;
        // toInt refuses text such as "4x" or "", so number is false for it.
        const int spaces = invocation.indent.toInt(&number);
        if (!number || spaces < 0 || spaces > kLargestIndent)
            return QStringLiteral("--indent takes a number from 0 to %1, not \"%2\"")
                .arg(kLargestIndent)
                .arg(invocation.indent);
        options.indentUnit = QByteArray(spaces, ' ');
    }
    return QString();
}

} // namespace

int runXmlFormatCommand(const QStringList &arguments)
{
    Invocation invocation;
    XmlFormatOptions options;
    if (const QString usage = parseArguments(arguments, invocation, options); !usage.isEmpty())
        return fail(usage + QStringLiteral("; usage: quillet xml-format [--indent N | --tabs] [--linearize] "
                                           "[--in-place] FILE|-"));

    const QString &input = invocation.inputs[0];
    const bool standardInput = input == u"-";
    const QString name = standardInput ? QStringLiteral("(standard input)") : input;
    QByteArray bytes;
    FileStamp stamp;
    if (standardInput) {
        const ReadResult read = readStandardInput(kLargestInput);
        if (!read.ok)
            return fail(QStringLiteral("cannot read standard input: %1").arg(read.error));
        bytes = read.bytes;
    } else {
        const FileRead read = readRegularFile(input, kLargestInput);
        if (!read.ok())
            return fail(QStringLiteral("%1: %2").arg(input, read.error));
        bytes = read.bytes;
        // Only a file has a stamp; standard input keeps the default one, and --in-place never
        // reaches it.
        stamp = read.stamp;
    }
    // Standard output takes the text as it is made; a file is replaced whole.
    XmlSink toOutput;
    // No sink with --in-place, so result.text keeps the whole text for the single atomic write.
    if (!invocation.inPlace)
        toOutput = [](const QByteArray &piece) { return writeToStream(kStandardOutput, piece); };
    const XmlFormatResult result = formatXml(bytes, XmlInput::Document, options, toOutput);
    if (!result.ok) {
        const XmlCheck &check = result.check;
        // Line and column are 0 when libxml2 gave no place.
        printLine(kStandardError, QStringLiteral("%1:%2:%3: not well-formed, left as it is: %4")
                                      .arg(name)
                                      .arg(check.line)
                                      .arg(check.column)
                                      .arg(check.reason));
        return kExitNotWellFormed;
    }
    if (!invocation.inPlace)
        return result.written ? 0 : fail(QStringLiteral("cannot write to standard output"));
    // An unchanged text is not written, leaving the file as it was.
    if (result.text == bytes)
        return 0;
    const WriteResult written = writeFileAtomically(input, result.text, WriteOptions{std::nullopt, stamp});
    if (!written.ok)
        return fail(QStringLiteral("%1: %2").arg(input, written.error));
    return 0;
}
