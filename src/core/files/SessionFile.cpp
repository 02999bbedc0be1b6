/*
 * Turns a Session into indented JSON and back, and reads and writes it as a file. serializeSession
 * writes each document's path, caret, first visible line and folds, and adds the encoding, the
 * window and the top-level folder and frame only when they are set. parseSession refuses the whole
 * file only for bad JSON, a value that is not an object, or a version other than kSessionVersion.
 * Past that, each top-level field and each document is checked on its own, and a wrong one is left
 * out with a line in skipped. readSessionFile reads through readRegularFile with the size limit,
 * and writeSessionFile writes through writeFileAtomically.
 */
#include "core/files/SessionFile.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// These key names are the ones readWindow looks up.
QJsonObject windowObject(const SessionWindow &window)
{
    return QJsonObject{{"x", window.geometry.x()},
                       {"y", window.geometry.y()},
                       {"width", window.geometry.width()},
                       {"height", window.geometry.height()},
                       {"maximized", window.maximized}};
}

// A whole number in [low, high]; JSON numbers are doubles, so 1e300, 2.5,
// NaN and "7" are all refused here.
std::optional<int> integerIn(const QJsonValue &value, int low, int high)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The bounds test runs after isfinite, so NaN never reaches the cast; int(number) is exact
    // because the number is whole and lies between two ints.
    if (!std::isfinite(number) || number != std::floor(number) || number < low || number > high)
        return std::nullopt;
    return int(number);
}

// An absolute path without a NUL, which no file name holds.
bool isAbsolutePath(const QJsonValue &value)
{
    if (!value.isString())
        return false;
    const QString path = value.toString();
    return QDir::isAbsolutePath(path) && !path.contains(QChar(0));
}

// Renders a value for messages: a string in quotes, cut to 200 characters; an absent value as
// "missing"; anything else as its compact JSON.
QString quoted(const QJsonValue &value)
{
    if (value.isString())
        return u'"' + value.toString().left(200) + u'"';
    if (value.isUndefined())
        return QStringLiteral("missing");
    // The value is wrapped in a one-element array because QJsonDocument holds only an array or an
    // object, and mid strips the brackets again, so 7 becomes "[7]" and then "7".
    const QByteArray json = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2)).left(200);
}

// A window's place, or nothing when any part of it is wrong: a window put
// where no screen is would open out of reach.
std::optional<SessionWindow> readWindow(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    // Every field is parsed before any is tested, and all five must pass for the place to be kept;
    // a maximized value of 1 instead of true also fails.
    const auto x = integerIn(object.value("x"), -kMaxWindowCoordinate, kMaxWindowCoordinate);
    const auto y = integerIn(object.value("y"), -kMaxWindowCoordinate, kMaxWindowCoordinate);
    // A window of no size is none: its place would not even be written back.
    const auto width = integerIn(object.value("width"), 1, kMaxWindowCoordinate);
    const auto height = integerIn(object.value("height"), 1, kMaxWindowCoordinate);
    const QJsonValue maximized = object.value("maximized");
    if (!x || !y || !width || !height || !maximized.isBool())
        return std::nullopt;
    return SessionWindow{QRect(*x, *y, *width, *height), maximized.toBool()};
}

// Looks the name up among allEncodings by exact match of encodingName, and gives nothing when none
// matches.
std::optional<TextEncoding> encodingNamed(const QString &name)
{
    for (const TextEncoding encoding : allEncodings()) {
        if (encodingName(encoding) == name)
            return encoding;
    }
    return std::nullopt;
}

// One document, or nothing with the reason in `why`. Beside its path, a
// wrong field is only left at its default and noted.
std::optional<SessionDocument> readDocument(const QJsonValue &value, QString &why, QStringList &notes)
{
    if (!value.isObject()) {
        why = QStringLiteral("it is %1, not an object").arg(quoted(value));
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    // The path is the one field whose fault drops the whole document.
    if (const QJsonValue path = object.value("path"); !isAbsolutePath(path)) {
        why = path.isUndefined() ? QStringLiteral("it has no path")
                                 : QStringLiteral("its path %1 is not absolute").arg(quoted(path));
        return std::nullopt;
    }
    SessionDocument document;
    document.path = object.value("path").toString();
    // Each note begins with the document's path, which is why the path is stored before any other
    // field is read.
    const auto note = [&notes, &document](const QString &what, const QJsonValue &wrong) {
        notes << QStringLiteral("%1: %2 %3 was left out").arg(document.path, what, quoted(wrong));
    };
    if (const QJsonValue encoding = object.value("encoding"); !encoding.isUndefined()) {
        // An unknown name leaves encoding unset, so the encoding is detected again on open, and a
        // note is added.
        document.encoding = encodingNamed(encoding.toString());
        if (!document.encoding)
            note(QStringLiteral("the encoding"), encoding);
    }
    if (const QJsonValue caret = object.value("caret"); !caret.isUndefined()) {
        if (const auto number = integerIn(caret, 0, INT_MAX))
            document.caret = *number;
        else
            note(QStringLiteral("the caret"), caret);
    }
    if (const QJsonValue line = object.value("firstVisibleLine"); !line.isUndefined()) {
        if (const auto number = integerIn(line, 0, INT_MAX))
            document.firstVisibleLine = *number;
        else
            note(QStringLiteral("the first visible line"), line);
    }
    if (const QJsonValue folds = object.value("foldedLines"); !folds.isUndefined()) {
        // toArray gives an empty array for a value that is not an array. A list longer than
        // kMaxFoldedLines is refused whole, without any of its entries being looked at.
        const QJsonArray lines = folds.toArray();
        bool wrong = !folds.isArray() || lines.size() > kMaxFoldedLines;
        // The first bad entry stops the loop, and the lines gathered before it are cleared below,
        // so the folds are kept all or none.
        for (qsizetype i = 0; !wrong && i < lines.size(); ++i) {
            const auto number = integerIn(lines[i], 0, INT_MAX);
            wrong = !number;
            if (number)
                document.foldedLines << *number;
        }
        if (wrong) {
            document.foldedLines.clear();
            // For a list the note says "list" rather than quoting its numbers.
            note(QStringLiteral("the folds"), folds.isArray() ? QJsonValue(QStringLiteral("list")) : folds);
        }
        // Sorting and removing repeats make the list ascending with each line once; for example,
        // [5, 2, 5] becomes [2, 5].
        std::sort(document.foldedLines.begin(), document.foldedLines.end());
        document.foldedLines.erase(std::unique(document.foldedLines.begin(), document.foldedLines.end()),
                                   document.foldedLines.end());
    }
    if (const QJsonValue window = object.value("window"); !window.isUndefined()) {
        if (const auto place = readWindow(window))
            document.window = *place;
        else
            note(QStringLiteral("the window's place"), window);
    }
    return document;
}

} // namespace

QByteArray serializeSession(const Session &session)
{
    QJsonArray documents;
    for (const SessionDocument &document : session.documents) {
        QJsonArray folds;
        for (const int line : document.foldedLines)
            folds.append(line);
        // caret, firstVisibleLine and foldedLines are always written, even when they hold their
        // defaults.
        QJsonObject object{{"path", document.path},
                           {"caret", document.caret},
                           {"firstVisibleLine", document.firstVisibleLine},
                           {"foldedLines", folds}};
        if (document.encoding)
            object.insert("encoding", encodingName(*document.encoding));
        // A null geometry means the place is unknown, so no window key is written and parsing
        // leaves the default.
        if (!document.window.geometry.isNull())
            object.insert("window", windowObject(document.window));
        documents.append(object);
    }
    // activeDocument is written as it is, with -1 for none, which parseSession accepts back.
    QJsonObject root{{"version", kSessionVersion},
                     {"documents", documents},
                     {"activeDocument", session.activeDocument},
                     {"mode", session.tabbed ? "tabs" : "windows"},
                     {"recentFolders", QJsonArray::fromStringList(session.recentFolders)}};
    if (!session.folder.isEmpty())
        root.insert("folder", session.folder);
    if (!session.frame.geometry.isNull())
        root.insert("frame", windowObject(session.frame));
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

SessionReadResult parseSession(QByteArrayView bytes)
{
    SessionReadResult result;
    QJsonParseError parseError;
    // A parse error carries the byte offset of the first fault, which the message reports.
    const QJsonDocument json = QJsonDocument::fromJson(bytes.toByteArray(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        result.error = QStringLiteral("it is not valid JSON (%1 at byte %2)")
                           .arg(parseError.errorString())
                           .arg(parseError.offset);
        return result;
    }
    if (!json.isObject()) {
        result.error = QStringLiteral("it holds no session object");
        return result;
    }
    const QJsonObject root = json.object();
    const QJsonValue version = root.value("version");
    // Equal bounds accept exactly kSessionVersion; a missing version, or one that is not a number,
    // gives nothing, which never equals it.
    if (integerIn(version, kSessionVersion, kSessionVersion) != kSessionVersion) {
        // A larger number, whole or not, is blamed on a newer program: 2 and 1.5 both give that
        // message, while 0 and "1" give the other.
        result.error = version.isDouble() && version.toDouble() > kSessionVersion
            ? QStringLiteral("it was written by a newer version of the program")
            : QStringLiteral("its version %1 is not %2").arg(quoted(version)).arg(kSessionVersion);
        return result;
    }
    // From here on the result stays ok, and each later fault only adds a line to skipped.
    result.ok = true;
    Session &session = result.session;
    QStringList &skipped = result.skipped;

    if (const QJsonValue folder = root.value("folder"); !folder.isUndefined()) {
        if (isAbsolutePath(folder))
            session.folder = folder.toString();
        else
            skipped << QStringLiteral("the folder %1 is not absolute").arg(quoted(folder));
    }

    // Where each document of the file went among those kept, for the
    // active index; -1 for one left out.
    QList<int> keptAs;
    const QJsonValue documents = root.value("documents");
    // A documents value that is not an array is noted, and toArray then yields an empty list, so
    // no documents are read.
    if (!documents.isUndefined() && !documents.isArray())
        skipped << QStringLiteral("the documents %1 are not a list").arg(quoted(documents));
    // Only the first entries are looked at, so a list of a million wrong
    // ones gives no million messages.
    const QJsonArray list = documents.toArray();
    if (list.size() > kMaxSessionDocuments)
        skipped << QStringLiteral("%1 documents beyond the first %2").arg(list.size() - kMaxSessionDocuments)
                       .arg(kMaxSessionDocuments);
    // Each entry read gets one keptAs slot, whether it is kept or -1, so keptAs is indexed by
    // position in the file.
    for (qsizetype i = 0; i < std::min(list.size(), qsizetype(kMaxSessionDocuments)); ++i) {
        QString why;
        if (const auto document = readDocument(list[i], why, skipped)) {
            keptAs << int(session.documents.size());
            session.documents << *document;
        } else {
            keptAs << -1;
            // Documents are numbered from 1 in messages.
            skipped << QStringLiteral("document %1: %2").arg(i + 1).arg(why);
        }
    }

    if (const QJsonValue active = root.value("activeDocument"); !active.isUndefined()) {
        const auto index = integerIn(active, -1, INT_MAX);
        // A file index is mapped to the kept list. For example, if the second of three documents
        // is dropped, keptAs is [0, -1, 1], so active index 2 becomes 1 and active index 1 becomes
        // -1. An index of -1 stays -1. An index past the entries read is noted, and activeDocument
        // keeps its default.
        if (index && *index < keptAs.size())
            session.activeDocument = *index < 0 ? -1 : keptAs[*index];
        else
            skipped << QStringLiteral("the active document %1 is none of the documents").arg(quoted(active));
    }

    const QJsonValue mode = root.value("mode");
    // Only the exact strings count, and a missing mode leaves tabbed false, the window mode.
    if (mode == QJsonValue(QStringLiteral("tabs")))
        session.tabbed = true;
    else if (!mode.isUndefined() && mode != QJsonValue(QStringLiteral("windows")))
        skipped << QStringLiteral("the mode %1 is neither \"tabs\" nor \"windows\"").arg(quoted(mode));

    if (const QJsonValue frame = root.value("frame"); !frame.isUndefined()) {
        if (const auto place = readWindow(frame))
            session.frame = *place;
        else
            skipped << QStringLiteral("the main window's place %1").arg(quoted(frame));
    }

    const QJsonValue recent = root.value("recentFolders");
    if (!recent.isUndefined() && !recent.isArray())
        skipped << QStringLiteral("the recent folders %1 are not a list").arg(quoted(recent));
    const QJsonArray folders = recent.toArray();
    // Only the first kMaxRecentFolders entries are checked; the rest are noted once, without their
    // count.
    if (folders.size() > kMaxRecentFolders)
        skipped << QStringLiteral("recent folders beyond the first %1").arg(kMaxRecentFolders);
    for (qsizetype i = 0; i < std::min(folders.size(), qsizetype(kMaxRecentFolders)); ++i) {
        const QJsonValue folder = folders[i];
        if (isAbsolutePath(folder))
            session.recentFolders << folder.toString();
        else
            skipped << QStringLiteral("the recent folder %1 is not absolute").arg(quoted(folder));
    }
    return result;
}

SessionReadResult readSessionFile(const QString &path)
{
    // A failed read sets only error, and ok stays false from its default, so the prefix below is
    // added in both failure cases.
    const FileRead read = readRegularFile(path, kMaxSessionFileBytes);
    SessionReadResult result;
    if (read.ok())
        result = parseSession(read.bytes);
    else
        result.error = read.error;
    // The prefix names the file, as in "The session file /a/s.json was not read: it holds no
    // session object."
    if (!result.ok)
        result.error = QStringLiteral("The session file %1 was not read: %2.").arg(path, result.error);
    return result;
}

WriteResult writeSessionFile(const QString &path, const Session &session)
{
    return writeFileAtomically(path, serializeSession(session));
}
