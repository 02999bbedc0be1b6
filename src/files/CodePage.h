#pragma once

#include <QByteArray>
#include <QString>

// Documents are Windows-1252 bytes on disk, decoded and encoded whole with
// no line-end conversion and no byte-order mark. Every byte value round-trips:
// the five bytes the code page leaves undefined become U+0081, U+008D,
// U+008F, U+0090 and U+009D and back.
QString decodeWindows1252(QByteArrayView bytes);

// Characters the code page cannot hold are written as "?".
QByteArray encodeWindows1252(QStringView text);

// Index of the first UTF-16 unit the code page cannot hold, or -1.
qsizetype firstUnencodable(QStringView text);

