#pragma once

#include <QByteArray>
#include <QString>

// Documents are Windows-1252 bytes on disk, decoded and encoded whole with
// no line-end conversion and no byte-order mark. Every byte value round-trips:
// the five bytes the code page leaves undefined become U+0081, U+008D,
// U+008F, U+0090 and U+009D and back.
QString decodeWindows1252(QByteArrayView bytes);

// The character `byte` stands for, and the byte that stands for `c` (-1
// when there is none).
char16_t windows1252Character(uchar byte);
int windows1252Byte(char16_t c);

// Characters the code page cannot hold are written as "?".
QByteArray encodeWindows1252(QStringView text);

// Index of the first UTF-16 unit the code page cannot hold, or -1.
qsizetype firstUnencodable(QStringView text);

