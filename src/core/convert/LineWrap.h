#pragma once

#include "core/convert/DocumentKind.h"

#include <QString>
#include <QStringView>

// Step 10a, "Zeilenumbruch nach N Zeichen", on the text after step 10 (LF
// line ends). A line longer than `column` characters (without its LF; a
// tab counts one) is broken by turning an existing run of blanks into one
// LF: the last such run that keeps the first part within `column`, else the
// first one after it. Allowed runs stand in text outside pre, listing,
// textarea, plaintext, script, style, comments and islands, or between the
// attributes of a start tag; never at a line's start or end. So it never
// breaks a name, value, entity or word, and never adds whitespace where
// there was none. XML is wrapped between attributes only, JavaScript not at
// all.
QString wrapLines(QStringView text, int column, DocumentKind kind);
