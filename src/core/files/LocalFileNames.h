#pragma once

#include <QByteArray>
#include <QString>

// A file name from the command line, in the system's encoding. Qt cannot
// open a file whose name does not decode (on a UTF-8 system, the byte FC
// of "gr\xfc\xdfe.html"); such a name is told plainly instead of as a
// missing file.
struct LocalFileName
{
    QString path;  // decoded; holds U+FFFD where a byte did not decode
    QString error; // empty when the name decodes and encodes back unchanged
};

LocalFileName decodeLocalFileName(const QByteArray &bytes);
