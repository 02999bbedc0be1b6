#pragma once

#include "core/convert/ConversionOptions.h"
#include "core/convert/SpecialCharacters.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The Convert! clean-up: line ends, blanks at the start and the end of the
// text, and by option blanks before line ends, indentation, empty lines,
// blanks inside tags, runs of blanks and the German umlauts.
//
// The clean-up is defined as a fixed sequence of regular-expression
// replacements; convertTextByRegex() runs exactly that sequence.
// convertText() gives the same result in two linear scans and is what the
// program uses; the tests hold the two against each other.
//
// The markup options (comments, meta tags, charset, special characters,
// font tags, lowercase, self-closing, quotes) run as step 1a, between
// step 1 and step 3, and wrapping as step 10a, before step 11. `fileName`
// tells the document kind when DocumentKind is Auto (an empty name is
// HTML); `charset` is what the document's encoding holds; `report` gets
// what the user should be told besides the result.

struct ConversionReport
{
    QStringList notes;
    // The charset option left the text declaring iso-8859-1, so its bytes
    // must be Windows-1252.
    bool declaresWindows1252 = false;
};

QString convertText(const QString &text, const ConversionOptions &options, const QString &fileName = QString(),
                    DocumentCharset charset = DocumentCharset::Windows1252, ConversionReport *report = nullptr);

// The clean-up on Windows-1252 bytes, equal to decoding, convertText() and
// encoding: every character the clean-up looks at or writes is a single
// byte of the code page with the same value as its UTF-16 unit, and every
// other byte passes through untouched. The byte count equals the UTF-16
// length, so the counts of bytesLabel() come out the same.
QByteArray convertWindows1252(const QByteArray &bytes, const ConversionOptions &options,
                              const QString &fileName = QString(), ConversionReport *report = nullptr);

// The replacement sequence run literally, one regular expression per step;
// it knows none of the markup options.
QString convertTextByRegex(const QString &text, const ConversionOptions &options);

// "Bytes: before N | after M", the caption of the toolbar's count label.
QString bytesLabel(qsizetype before, qsizetype after);
