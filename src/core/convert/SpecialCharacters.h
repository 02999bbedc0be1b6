#pragma once

#include "core/convert/EditList.h"

#include <QList>
#include <QStringView>

// "HTML Sonderzeichen": characters above U+007F to character references,
// or references back to characters. The umlaut option owns ä ö ü Ä Ö Ü ß
// and their named entities; these 14 strings are left alone here.

// What the document's encoding can hold, so that only such characters are
// decoded. Documents saved as Windows-1252 hold its 251 characters; UTF-8
// and UTF-16 documents hold any.
enum class DocumentCharset { Windows1252, Unicode };

// `numericOnly`: XML has no HTML entity names.
struct ReferenceRules
{
    bool numericOnly = false;
    DocumentCharset charset = DocumentCharset::Windows1252;
};

// ToHTML: each character above U+007F of `range` becomes its HTML 4.01
// name, else a decimal reference; a surrogate pair becomes one reference,
// a lone surrogate stays. "&" is never touched, so nothing is escaped
// twice. The ranges in `skip` (islands, in order) are left alone.
void encodeCharacters(QStringView text, Range range, const QList<Range> &skip, const ReferenceRules &rules,
                      EditList &edits);

// ToASCII: "&name;" (HTML 4 names, case-sensitive, ";" required), "&#N;"
// and "&#xH;" in `range` become their characters, "&#128;" to "&#159;"
// read as browsers read them ("&#150;" is "–"). Only characters above
// U+007F that the document can hold are decoded: an ASCII character could
// complete a neighbouring reference ("&am&#112;;"), split an unquoted value
// ("&#32;") or become markup ("&lt;"). Never decoded either: controls, the
// invisible &nbsp; &shy; &zwnj; &zwj; &lrm; &rlm;, surrogates, values above
// U+10FFFF.
void decodeReferences(QStringView text, Range range, const QList<Range> &skip, const ReferenceRules &rules,
                      EditList &edits);

// The text with `encodeCharacters` applied to all of it.
QString encodedCharacters(QStringView text, const ReferenceRules &rules);
// The same for `decodeReferences`.
QString decodedReferences(QStringView text, const ReferenceRules &rules);
