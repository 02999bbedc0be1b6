#pragma once

#include <QStringView>
#include <QString>

// What an editor can hold. Positions in the text box are `int`, and the
// text lives there as UTF-8, so its UTF-8 length must stay below INT_MAX.
// Opening a document needs, at its peak, the file's bytes, their UTF-16
// decoding, and three times the UTF-8 length (the copy handed over,
// Scintilla's buffer and its style bytes): measured 6.0 bytes per file byte
// for ASCII text and 11.6 when every byte is a Windows-1252 "€", with
// 200 MB files.
struct DocumentNeeds
{
    qint64 textBytes = 0;   // UTF-8 length in the text box
    qint64 memoryBytes = 0; // peak while opening
};

// From the file size alone, before reading: the least any content needs.
// Every byte is at least one byte of UTF-8 in the text box, except in
// UTF-16, where two bytes may make one.
DocumentNeeds documentNeedsForSize(qint64 fileSize, bool utf16);
// From the decoded text: exact.
DocumentNeeds documentNeedsForText(qint64 fileSize, QStringView text);

// Why the editor cannot hold the document, or an empty string. A negative
// `availableMemory` means it is unknown and only the position limit counts.
QString documentTooLarge(const QString &path, const DocumentNeeds &needs, qint64 availableMemory);

// The largest file without a UTF-16 mark the editor opens with this much
// memory free (a negative `availableMemory`: unknown): what reads of a
// length unknown beforehand, and the command-line modes, are bounded by.
qint64 largestDocumentFile(qint64 availableMemory);

// MemAvailable of /proc/meminfo in bytes, or -1 when it cannot be read.
qint64 availableMemory();
