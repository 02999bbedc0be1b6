#pragma once

#include "core/convert/ConversionOptions.h"
#include "core/convert/DocumentKind.h"
#include "core/convert/SpecialCharacters.h"

#include <QString>
#include <QStringList>
#include <QStringView>

// Step 1a of the clean-up, on the text after step 1 (LF line ends): the
// markup options in the order HTML comments, JavaScript comments, meta
// tags, charset, font tags to CSS, special characters, lowercase,
// self-closing, quotes. They are fused into one pass over one tokenizer
// run: each records edits, and removing a construct drops the edits of
// what it held, which is what running them one after the other gives.
// Every byte no option names is copied through; nothing inside a PHP or ASP
// island is ever edited, and nothing that holds one is removed.

struct MarkupResult
{
    QString text;
    // What the user should know, e.g. that no charset could be inserted.
    QStringList notes;
    // The charset option left the text declaring iso-8859-1, so its bytes
    // must be Windows-1252. Not so for a declaration a PHP block writes.
    bool declaresWindows1252 = false;
};

MarkupResult applyMarkupOptions(QStringView text, const ConversionOptions &options, DocumentKind kind,
                                DocumentCharset charset = DocumentCharset::Windows1252);

// Whether a charset label names what browsers read as Windows-1252.
bool namesWindows1252(QStringView label);
