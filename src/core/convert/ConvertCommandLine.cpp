#include "core/convert/ConvertCommandLine.h"

#include "core/convert/Backup.h"
#include "core/convert/ConversionPipeline.h"
#include "core/convert/SettingsFile.h"
#include "core/files/CodePage.h"
#include "core/files/CommandLineOptions.h"
#include "core/files/DocumentFile.h"
#include "core/files/DocumentLimits.h"
#include "core/files/StandardStreams.h"
#include "core/files/TextEncoding.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>

#include <sys/ioctl.h>
#include <unistd.h>

namespace {

constexpr int kExitFailure = 2;

int fail(const QString &message)
{
    return failCommand(QStringLiteral("convert"), message);
}

// What --encoding asks for: detection as the editor opens a file, or one
// encoding for every input.
enum class InputEncoding { Auto, Utf8, Windows1252 };

struct Invocation
{
    InputEncoding encoding = InputEncoding::Auto;
    std::optional<QString> settingsFile;
    QStringList settings; // the --set values, in order
    bool inPlace = false;
    std::optional<QString> backupExtension;
    QStringList inputs;
};

// Returns the usage error, or an empty string.
QString parseArguments(const QStringList &arguments, Invocation &invocation)
{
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
        {QStringLiteral("--encoding"), true,
         [&invocation](const QString &value) {
             if (value == u"auto")
                 invocation.encoding = InputEncoding::Auto;
             else if (value == u"utf-8")
                 invocation.encoding = InputEncoding::Utf8;
             else if (value == u"windows-1252")
                 invocation.encoding = InputEncoding::Windows1252;
             else
                 return QStringLiteral("--encoding takes auto, utf-8 or windows-1252, not \"%1\"").arg(value);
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
    const QString error = parseCommandLine(arguments, options, invocation.inputs,
                                           QStringLiteral("unknown option \"%1\"; see quillet --help"));
    if (!error.isEmpty())
        return error;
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
        const SettingsParseResult parsed = parseSettings(decodeWindows1252(read.bytes), options);
        if (!parsed.ok)
            return QStringLiteral("%1: %2").arg(path, parsed.error);
        options = parsed.options;
    }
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

// An input converted and encoded as the editor would save it, or the
// reason it cannot be.
struct Converted
{
    QString error;
    QByteArray bytes;
    qsizetype before = 0; // characters (UTF-16 units) of the text, as the toolbar counts
    qsizetype after = 0;
};

Converted convertInput(const QByteArray &input, const ConversionOptions &options, InputEncoding forced,
                       const QString &path, ConversionReport &report)
{
    DocumentEncoding encoding{TextEncoding::Windows1252, true};
    if (forced == InputEncoding::Windows1252) {
        // Read a byte at a time, UTF-16 comes out with its pairs of bytes
        // broken apart by the line-end and blank steps.
        if (input.startsWith("\xFF\xFE") || input.startsWith("\xFE\xFF"))
            return {QStringLiteral("has a UTF-16 byte-order mark, so it is no Windows-1252 text; "
                                   "leave out --encoding")};
        if (input.contains('\0'))
            return {QStringLiteral("holds NUL bytes, which no Windows-1252 text has; leave out --encoding")};
    }
    if (forced == InputEncoding::Auto) {
        const DetectedEncoding detected = detectEncoding(input);
        encoding = {detected.encoding, !detected.ascii};
    } else if (forced == InputEncoding::Utf8) {
        const bool mark = input.startsWith("\xEF\xBB\xBF");
        if (!isValidUtf8(QByteArrayView(input).sliced(mark ? 3 : 0)))
            return {QStringLiteral("is not valid UTF-8; try --encoding windows-1252")};
        encoding = {mark ? TextEncoding::Utf8Bom : TextEncoding::Utf8, true};
    }

    Converted converted;
    if (encoding.encoding == TextEncoding::Windows1252) {
        // The bytes are converted as they are; only an ASCII input whose
        // result is no longer ASCII has an encoding left to decide.
        converted.bytes = convertWindows1252(input, options, path, &report);
        converted.before = input.size();
        converted.after = converted.bytes.size();
        const bool ascii = std::all_of(converted.bytes.cbegin(), converted.bytes.cend(),
                                       [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
        if (!encoding.decided && !ascii && !report.declaresWindows1252) {
            // The declaration is looked for in the first 1024 characters,
            // a byte each here.
            const QString head = decodeWindows1252(QByteArrayView(converted.bytes).first(
                std::min<qsizetype>(converted.bytes.size(), 1024)));
            const TextEncoding target = saveEncoding(encoding, head, path);
            if (target != TextEncoding::Windows1252)
                converted.bytes = encodeText(decodeWindows1252(converted.bytes), target);
        }
        return converted;
    }

    const QString text = decodeText(input, encoding.encoding);
    const QString result = convertText(text, options, path, DocumentCharset::Unicode, &report);
    const TextEncoding target =
        report.declaresWindows1252 ? TextEncoding::Windows1252 : encoding.encoding;
    if (const qsizetype bad = firstUnencodable(result, target); bad >= 0) {
        if (target != encoding.encoding)
            return {QStringLiteral("the result declares iso-8859-1 but holds characters Windows-1252 cannot store, "
                                   "the first one %1 in line %2")
                        .arg(codePointAt(result, bad))
                        .arg(lineOf(result, bad))};
        // Only broken UTF-16 gives text its own encoding cannot store.
        return {QStringLiteral("holds a lone surrogate, %1 in line %2, which %3 cannot store")
                    .arg(codePointAt(result, bad))
                    .arg(lineOf(result, bad))
                    .arg(encodingName(target))};
    }
    converted.bytes = encodeText(result, target);
    converted.before = text.size();
    converted.after = result.size();
    return converted;
}

// What the conversion wants the user to know, one line each on standard error.
void tellNotes(const QString &path, const QStringList &notes)
{
    for (const QString &note : notes) {
        const QString where = path.isEmpty() ? QString() : path + QStringLiteral(": ");
        printLine(kStandardError, QStringLiteral("quillet convert: ") + where + note);
    }
}

// "[3/120] page.html" on one line of the terminal, rewritten for each file
// and cleared before anything else is printed. Silent unless standard
// error is a terminal: a log gets no progress lines.
class TerminalProgress
{
public:
    explicit TerminalProgress(qsizetype total)
        : m_total(total)
        , m_shown(total > 1 && isatty(kStandardError))
    {
    }

    void show(qsizetype done, const QString &path)
    {
        if (!m_shown)
            return;
        winsize size{};
        const int columns = ioctl(kStandardError, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
        // A line that wrapped could not be rewritten in place.
        const QString line = QStringLiteral("[%1/%2] %3").arg(done + 1).arg(m_total).arg(path).left(columns - 1);
        m_visible = writeToStream(kStandardError, "\r\x1b[K" + line.toLocal8Bit());
    }

    void clear()
    {
        if (m_visible)
            writeToStream(kStandardError, "\r\x1b[K");
        m_visible = false;
    }

private:
    qsizetype m_total;
    bool m_shown;
    bool m_visible = false;
};

// An input file, only when it is a regular file, and no larger than the
// editor would open.
FileRead readInput(const QString &path)
{
    return readRegularFile(path, largestDocumentFile(availableMemory()));
}

// One file rewritten in place; returns the error message, or an empty string.
QString convertInPlace(const QString &path, const ConversionOptions &options, InputEncoding encoding,
                       TerminalProgress &progress)
{
    // A FIFO, device or socket would be replaced by a regular file; a
    // symlink to a regular file is written through.
    const FileRead read = readInput(path);
    if (read.failure == FileRead::NotRegularFile)
        return QStringLiteral("%1: %2; it is left untouched").arg(path, read.error);
    if (!read.ok())
        return QStringLiteral("%1: cannot read: %2").arg(path, read.error);
    // Line ends and blanks in an image or an archive are bytes of it.
    if (looksBinary(read.bytes))
        return QStringLiteral("%1: skipped, a binary file; it is left untouched").arg(path);
    const QFileInfo info(path);
    ConversionReport report;
    const Converted converted = convertInput(read.bytes, options, encoding, path, report);
    progress.clear();
    tellNotes(path, report.notes);
    if (!converted.error.isEmpty())
        return QStringLiteral("%1: %2; the file is unchanged").arg(path, converted.error);
    // The backup holds the same text, so it is no more open than the
    // original. It goes again when the file cannot be written after all.
    std::optional<PendingBackup> backup;
    if (backupWanted(options)) {
        backup.emplace(path, read.bytes, info.permissions(), options);
        if (!backup->result().ok)
            return QStringLiteral("%1: cannot write the backup: %2; the file is unchanged")
                .arg(path, backup->result().error);
    }
    const WriteResult written = writeFileAtomically(path, converted.bytes);
    if (!written.ok)
        return QStringLiteral("%1: cannot write: %2; the file is unchanged").arg(path, written.error);
    if (backup)
        backup->keep();
    if (!printLine(kStandardOutput, path + QStringLiteral(": ") + bytesLabel(converted.before, converted.after)))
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
        TerminalProgress progress(invocation.inputs.size());
        for (qsizetype i = 0; i < invocation.inputs.size(); ++i) {
            const QString &path = invocation.inputs[i];
            progress.show(i, path);
            const QString error = convertInPlace(path, options, invocation.encoding, progress);
            progress.clear();
            if (!error.isEmpty())
                status = fail(error);
        }
        return status;
    }

    const QString &input = invocation.inputs.constFirst();
    const bool fromStandardInput = input == u"-";
    ReadResult read;
    if (fromStandardInput) {
        read = readStandardInput(largestDocumentFile(availableMemory()));
    } else {
        FileRead file = readInput(input);
        read = ReadResult{file.ok(), std::move(file.bytes), file.error};
    }
    if (!read.ok)
        return fail(QStringLiteral("%1: cannot read: %2")
                        .arg(fromStandardInput ? QStringLiteral("standard input") : input, read.error));
    ConversionReport report;
    const Converted converted =
        convertInput(read.bytes, options, invocation.encoding, fromStandardInput ? QString() : input, report);
    tellNotes(QString(), report.notes);
    if (!converted.error.isEmpty())
        return fail(QStringLiteral("%1: %2").arg(fromStandardInput ? QStringLiteral("standard input") : input,
                                                 converted.error));
    if (!writeToStream(kStandardOutput, converted.bytes))
        return fail(QStringLiteral("cannot write to standard output"));
    // With standard error gone there is nobody left to tell.
    return printLine(kStandardError, bytesLabel(converted.before, converted.after)) ? 0 : kExitFailure;
}
