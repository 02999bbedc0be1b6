#pragma once

#include "core/files/DocumentLanguage.h"

#include <QList>
#include <QString>
#include <QStringView>

// What Go to Symbol lists for a document: in HTML, headings (with their
// text), elements with an id, and forms; in style sheets, selectors and
// @media blocks; in scripts (JavaScript, and PHP wherever it stands in a
// page), functions, methods and classes. Comments and strings are skipped.
// Each symbol carries its 1-based line, counting CR LF, lone CR and lone LF
// as one line end each, as the text box does.

enum class SymbolKind : quint8 { Heading, Id, Form, Selector, Media, Function, Method, Class };

struct DocumentSymbol
{
    SymbolKind kind = SymbolKind::Function;
    QString name;       // as the list shows it: "Intro", "div#main", "Cart.add", "@media print"
    int line = 0;       // 1-based
    qsizetype position = 0; // UTF-16 index where the symbol starts
    int level = 0;      // 1 to 6 for a heading, else 0

    friend bool operator==(const DocumentSymbol &, const DocumentSymbol &) = default;
};

// The symbols of `text` in document order. PHP files are HTML
// (languageFor): their PHP blocks are scanned as PHP, the rest as HTML.
// Plain text and XML have none.
QList<DocumentSymbol> documentSymbols(QStringView text, DocumentLanguage language);
