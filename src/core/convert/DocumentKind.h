#pragma once

#include "core/convert/ConversionOptions.h"

#include <QString>
#include <QStringView>

// What the markup options take a text to be.
// - HTML: everything that is neither of the others, also Untitled and stdin.
// - XML: no lowercasing or self-closing, numeric references only, wrapping
//   only between attributes.
// - JavaScript: the whole text is one script; only its comments act.
//   A module (.mjs) knows no HTML-like comments.
enum class DocumentKind { HTML, XML, JavaScript, JavaScriptModule };

// `mode` as set, or for Auto the kind the document's language says
// (languageFor): XML is XML, JavaScript (JSON too) is JavaScript, and every
// other text is taken as a page.
DocumentKind documentKind(DocumentKindMode mode, const QString &fileName, QStringView text = {});
