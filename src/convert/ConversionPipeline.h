#pragma once

#include "convert/ConversionOptions.h"

#include <QByteArray>
#include <QString>

// The Convert! clean-up: line ends, blanks at the start and the end of the
// text, and by option blanks before line ends, indentation, empty lines,
// blanks inside tags, runs of blanks and the German umlauts.
//
// The clean-up is defined as a fixed sequence of regular-expression
// replacements; convertTextByRegex() runs exactly that sequence.
// convertText() gives the same result in two linear scans and is what the
// program uses; the tests hold the two against each other.

QString convertText(const QString &text, const ConversionOptions &options);

// The clean-up on Windows-1252 bytes, equal to decoding, convertText() and
// encoding: every character the clean-up looks at or writes is a single
// byte of the code page with the same value as its UTF-16 unit, and every
// other byte passes through untouched. The byte count equals the UTF-16
// length, so the counts of bytesLabel() come out the same.
QByteArray convertWindows1252(const QByteArray &bytes, const ConversionOptions &options);

// The replacement sequence run literally, one regular expression per step.
QString convertTextByRegex(const QString &text, const ConversionOptions &options);

// "Bytes: before N | after M", the caption of the toolbar's count label.
QString bytesLabel(qsizetype before, qsizetype after);
