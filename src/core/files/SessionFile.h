#pragma once

#include "core/files/DocumentFile.h"
#include "core/files/TextEncoding.h"

#include <QByteArrayView>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

// What the editor remembers on exit and brings back at the next start.
// Kept as JSON with a version number, written atomically, and read back
// with every field checked: the file lies in the user's folder where
// anything may have written it, so a bad entry is left out and a file that
// cannot be read at all is refused with the reason, never trusted.

// A window's place: where it stood when not maximised, and whether it was.
struct SessionWindow
{
    QRect geometry; // empty when unknown
    bool maximized = false;

    friend bool operator==(const SessionWindow &, const SessionWindow &) = default;
};

struct SessionDocument
{
    QString path;                          // absolute
    std::optional<TextEncoding> encoding;  // none: detected again on open
    int caret = 0;                         // UTF-16 index in the text
    int firstVisibleLine = 0;              // 0-based, as the text box counts
    QList<int> foldedLines;                // 0-based, ascending, each once
    SessionWindow window;                  // its place in the window mode

    friend bool operator==(const SessionDocument &, const SessionDocument &) = default;
};

struct Session
{
    QString folder; // the open folder, absolute; empty for none
    QList<SessionDocument> documents;
    int activeDocument = -1; // index in documents, -1 for none
    bool tabbed = false;
    SessionWindow frame;
    QStringList recentFolders; // newest first, absolute

    friend bool operator==(const Session &, const Session &) = default;
};

// Limits of what is read back; anything beyond them is not a session this
// program wrote. A session of 1,000 documents with their folds takes well
// under 1 MB.
constexpr qint64 kMaxSessionFileBytes = 4 * 1024 * 1024;
constexpr int kMaxSessionDocuments = 1000;
constexpr int kMaxFoldedLines = 10000;
constexpr int kMaxRecentFolders = 10;
// Window coordinates beyond this are no screen's.
constexpr int kMaxWindowCoordinate = 100000;

constexpr int kSessionVersion = 1;

QByteArray serializeSession(const Session &session);

struct SessionReadResult
{
    bool ok = false;
    Session session;
    QString error;       // why nothing was read, when !ok
    QStringList skipped; // what was left out, one line each, when ok
};

// Parses the file's bytes; `ok` false when they are no session at all (not
// JSON, not an object, no or another version). Entries that are wrong are
// left out and named in `skipped`: a document without an absolute path, a
// caret that is no count, folds beyond the limits, and so on.
SessionReadResult parseSession(QByteArrayView bytes);

// The session file at `path`: read only when it is a regular file of at
// most kMaxSessionFileBytes. Errors name the file.
SessionReadResult readSessionFile(const QString &path);
WriteResult writeSessionFile(const QString &path, const Session &session);
