#pragma once

#include <QString>

// Opening a document for an editor: the whole file, checked against what an
// editor can hold, decoded. Nothing here talks to the user; a failure
// carries the message to show.
struct DocumentText
{
    enum Failure { None, CannotOpen, TooLarge, CannotRead };

    Failure failure = None;
    QString text;
    QString message;

    bool ok() const { return failure == None; }
};

DocumentText readDocument(const QString &path);

// The size an open through the file dialog accepts.
constexpr qint64 kMaxDialogOpenSize = 65000;

// True when the file dialog may open the file: it exists and holds at most
// kMaxDialogOpenSize bytes. A size that cannot be read counts as too large.
bool fitsDialogOpen(const QString &path);
