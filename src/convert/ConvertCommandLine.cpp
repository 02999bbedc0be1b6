/*
 * Implements the "convert" command line. parseArguments fills an Invocation. readOptions builds
 * the ConversionOptions from the defaults, then the settings file, then each --set in order, then
 * --backup. The conversion then runs either once, from a file or standard input to standard
 * output, or over each FILE in place. Every error goes through fail, which reports it under the
 * command's name and returns its status; notes from the conversion go to standard error.
 */
#include "convert/ConvertCommandLine.h"

#include "convert/Backup.h"
#include "convert/ConversionPipeline.h"
#include "convert/SettingsFile.h"
#include "files/CodePage.h"
#include "files/CommandLineOptions.h"
#include "files/DocumentFile.h"
#include "files/StandardStreams.h"

#include <QFileInfo>

#include <optional>

namespace {

// Returned only when the final count line cannot reach standard error, after the converted output
// has already been written.
constexpr int kExitFailure = 2;

int fail(const QString &message)
{
    return failCommand(QStringLiteral("convert"), message);
}

struct Invocation
{
    // Set at most once; a second --settings is a usage error.
    std::optional<QString> settingsFile;
    QStringList settings; // the --set values, in order
    bool inPlace = false;
    // Filled only by --backup, which refuses an empty value at parse time.
    std::optional<QString> backupExtension;
    QStringList inputs;
};

// Returns the usage error, or an empty string.
QString parseArguments(const QStringList &arguments, Invocation &invocation)
{
    // Each valued option gets its value and returns a usage error or an empty string; --in-place
    // is a plain switch.
    const QList<CommandLineOption> options = {
        {QStringLiteral("--settings"), true,
         [&invocation](const QString &value) {
             if (invocation.settingsFile)
                 return QStringLiteral("--settings given more than once");
             invocation.settingsFile = value;
             return QString();
         }},
        {QStringLiteral("--set"), true,
         [&invocation](const QString &value) {
             invocation.settings << value;
             return QString();
         }},
        switchOption(QStringLiteral("--in-place"), invocation.inPlace),
        {QStringLiteral("--backup"), true,
         [&invocation](const QString &value) {
             if (value.isEmpty())
                 return QStringLiteral("--backup needs a non-empty extension");
             invocation.backupExtension = value;
             return QString();
         }},
    };
    // Arguments that are not options land in inputs, in the order given.
    const QString error = parseCommandLine(arguments, options, invocation.inputs,
                                           QStringLiteral("unknown option \"%1\"; see quillet --help"));
    if (!error.isEmpty())
        return error;
    // These checks run after every argument is read, so "--backup bak --in-place" and "--in-place
    // --backup bak" are both accepted.
    if (invocation.backupExtension && !invocation.inPlace)
        return QStringLiteral("--backup works only with --in-place");
    if (invocation.inPlace) {
        if (invocation.inputs.isEmpty())
            return QStringLiteral("--in-place needs at least one FILE");
        if (invocation.inputs.contains(QStringLiteral("-")))
            return QStringLiteral("--in-place cannot rewrite standard input");
    } else if (invocation.inputs.size() != 1) {
        return QStringLiteral("expected exactly one FILE or - (or --in-place with files)");
    }
    return QString();
}

// Returns the error message, or an empty string.
QString readOptions(const Invocation &invocation, ConversionOptions &options)
{
    if (invocation.settingsFile) {
        const QString &path = *invocation.settingsFile;
        const ReadResult read = readWholeFile(path);
        if (!read.ok)
            return QStringLiteral("%1: cannot read the settings: %2").arg(path, read.error);
        // The file is read as Windows-1252 and parsed on top of the defaults already in options;
        // on a parse error nothing is assigned and the run stops.
        const SettingsParseResult parsed = parseSettings(decodeWindows1252(read.bytes), options);
        if (!parsed.ok)
            return QStringLiteral("%1: %2").arg(path, parsed.error);
        options = parsed.options;
    }
    // The --set values come after the file, so they override it; the first bad one ends the run.
    for (const QString &setting : invocation.settings) {
        const QString error = applySettingLine(options, setting);
        if (!error.isEmpty())
            return QStringLiteral("--set %1: %2").arg(setting, error);
    }
    // --backup EXT is short for Backup=1 BackupExt=EXT.
    if (invocation.backupExtension) {
        options.Backup = true;
        if (const QString error = applySetting(options, u"BackupExt", *invocation.backupExtension); !error.isEmpty())
            return QStringLiteral("--backup %1: %2").arg(*invocation.backupExtension, error);
    }
    return QString();
}

// What the conversion wants the user to know, one line each on standard error.
void tellNotes(const QString &path, const QStringList &notes)
{
    for (const QString &note : notes) {
        // An empty path prints the note without a "path: " prefix.
        const QString where = path.isEmpty() ? QString() : path + QStringLiteral(": ");
        printLine(kStandardError, QStringLiteral("quillet convert: ") + where + note);
    }
}

// One file rewritten in place; returns the error message, or an empty string.
QString convertInPlace(const QString &path, const ConversionOptions &options)
{
    // A FIFO, device or socket would be replaced by a regular file; a
    // symlink to a regular file is written through.
    const QFileInfo info(path);
    // A path that does not exist passes this test and fails at the read below instead.
    if (info.exists() && !info.isFile())
        return QStringLiteral("%1: not a regular file; it is left untouched").arg(path);
    const ReadResult read = readWholeFile(path);
    if (!read.ok)
        return QStringLiteral("%1: cannot read: %2").arg(path, read.error);
    QStringList notes;
    const QByteArray converted = convertWindows1252(read.bytes, options, path, &notes);
    // Notes are printed before anything is written, so they appear even when the backup or the
    // write then fails.
    tellNotes(path, notes);
    // The backup holds the original bytes and is written before the file is replaced; if it fails,
    // the file is not touched.
    if (backupWanted(options)) {
        // The backup holds the same text, so it is no more open than the original.
        const BackupResult backup = writeBackup(path, read.bytes, info.permissions(), options);
        if (!backup.ok)
            return QStringLiteral("%1: cannot write the backup: %2; the file is unchanged").arg(path, backup.error);
    }
    // A failed write leaves the original file, while a backup already written stays on disk.
    const WriteResult written = writeFileAtomically(path, converted);
    if (!written.ok)
        return QStringLiteral("%1: cannot write: %2; the file is unchanged").arg(path, written.error);
    // The counts are of the raw bytes before and after. A failed print is reported even though the
    // file is already converted.
    if (!printLine(kStandardOutput, path + QStringLiteral(": ") + bytesLabel(read.bytes.size(), converted.size())))
        return QStringLiteral("%1: converted, but cannot write to standard output").arg(path);
    return QString();
}

} // namespace

int runConvertCommand(const QStringList &arguments)
{
    Invocation invocation;
    if (const QString error = parseArguments(arguments, invocation); !error.isEmpty())
        return fail(error);
    ConversionOptions options;
    if (const QString error = readOptions(invocation, options); !error.isEmpty())
        return fail(error);

    if (invocation.inPlace) {
        // A file that fails is reported and the others are still converted.
        int status = 0;
        // status takes fail's value at each failure and is never reset, so one failed file makes
        // the whole run fail while the rest are still converted.
        for (const QString &path : invocation.inputs) {
            if (const QString error = convertInPlace(path, options); !error.isEmpty())
                status = fail(error);
        }
        return status;
    }

    // parseArguments has already ensured exactly one input on this path, so constFirst is valid.
    const QString &input = invocation.inputs.constFirst();
    const bool fromStandardInput = input == u"-";
    const ReadResult read = fromStandardInput ? readStandardInput() : readWholeFile(input);
    if (!read.ok)
        return fail(QStringLiteral("%1: cannot read: %2")
                        .arg(fromStandardInput ? QStringLiteral("standard input") : input, read.error));
    QStringList notes;
    // The conversion gets an empty name for standard input, and the notes are printed without any
    // path prefix.
    const QByteArray converted = convertWindows1252(read.bytes, options, fromStandardInput ? QString() : input, &notes);
    tellNotes(QString(), notes);
    // The converted bytes are written before the counts; if that write fails, no count line is
    // printed.
    if (!writeToStream(kStandardOutput, converted))
        return fail(QStringLiteral("cannot write to standard output"));
    // With standard error gone there is nobody left to tell.
    return printLine(kStandardError, bytesLabel(read.bytes.size(), converted.size())) ? 0 : kExitFailure;
}
