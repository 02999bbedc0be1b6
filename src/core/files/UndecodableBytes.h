#pragma once

#include "core/files/TextEncoding.h"

#include <QByteArrayView>
#include <QString>

// The bytes of a file that its text, read in a chosen encoding, does not
// hold: invalid UTF-8 (each shows as U+FFFD), or the odd last byte of
// UTF-16. A save writes the text, so these bytes would change. An encoding
// the program detects never leaves any: it is chosen because it reads every
// byte back.
struct UndecodableBytes
{
    qsizetype count = 0;
    qsizetype firstOffset = -1; // from the start of the file, byte-order mark included
    int firstLine = 0;          // 1-based, of the text the bytes were read into
    uchar firstByte = 0;

    friend bool operator==(const UndecodableBytes &, const UndecodableBytes &) = default;
};

// The bytes of `bytes` that decodeText(bytes, encoding) does not hold.
UndecodableBytes undecodableBytes(QByteArrayView bytes, TextEncoding encoding);

// The question asked before a text read with such bytes is saved over its
// file `path`: how many bytes, where the first is, and what a save writes
// instead; it offers to save all the same (Yes), to save the text under
// another name and leave the file as it is (No), or not to save (Cancel).
QString undecodableBytesPrompt(const QString &path, TextEncoding encoding, const UndecodableBytes &undecodable);
