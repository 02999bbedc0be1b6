#pragma once

#include "core/files/FileStamp.h"
#include "core/files/TextEncoding.h"
#include "core/files/UndecodableBytes.h"

#include <QString>

#include <optional>

// Opening a document for an editor: the whole file, checked against what an
// editor can hold, decoded. Nothing here talks to the user; a failure
// carries the message to show.
struct DocumentText
{
    enum Failure { None, CannotOpen, TooLarge, CannotRead };

    Failure failure = None;
    QString text;
    QString message;
    TextEncoding encoding = TextEncoding::Windows1252;
    // False for pure ASCII: its encoding is decided when it is saved.
    bool encodingDecided = false;
    // The file as it was before its bytes were read: a change made while
    // or after they were read is noticed.
    FileStamp stamp;
    // The file's bytes the text does not hold; only a forced encoding leaves any.
    UndecodableBytes undecodable;

    bool ok() const { return failure == None; }
};

// Reads the file in the encoding its bytes show, or in `forced`.
DocumentText readDocument(const QString &path, std::optional<TextEncoding> forced = std::nullopt);

// Lines longer than this make the text box slow: it lays out a whole line
// to show any of it, about a second for every three million characters.
constexpr qsizetype kSlowLineLength = 5'000'000;

// The length of the longest line, in UTF-16 units, line ends not counted.
qsizetype longestLine(QStringView text);

// The question asked before a file with such a line is opened.
QString longLinePrompt(const QString &path, qsizetype length);

// Files from this size on take the editor half a second or more to open
// or save: the status bar tells what it is doing meanwhile.
constexpr qint64 kSlowFileSize = 8'000'000;

// The size an open through the file dialog accepts.
constexpr qint64 kMaxDialogOpenSize = 65000;

// Why the file dialog refuses to open a file, or an empty string: a name
// that is no file cannot be opened, and a file of more than
// kMaxDialogOpenSize bytes is too large.
QString dialogOpenRefusal(const QString &path);
