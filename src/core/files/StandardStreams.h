#pragma once

#include "core/files/DocumentFile.h"

#include <QByteArray>
#include <QString>

// The standard streams of the command-line modes, as unbuffered binary
// devices: bytes go out exactly as they are, and a failed write shows at once.
constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;

bool writeToStream(int descriptor, const QByteArray &bytes);
// Writes the line and a line feed in the locale's encoding; false when the
// stream took less than all of it.
bool printLine(int descriptor, const QString &line);
// All of standard input, or a failure when it holds more than `maxBytes`.
ReadResult readStandardInput(qint64 maxBytes);
