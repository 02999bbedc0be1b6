/*
 * Picks the document kind the markup options work by: a fixed mode gives its kind directly, and
 * Auto asks languageFor, mapping XML to XML, JavaScript to a script kind, and all else to HTML.
 */
#include "core/convert/DocumentKind.h"

#include "core/files/DocumentLanguage.h"

namespace {

// A name ending in ".mjs", in any case (so "App.MJS" too), is a module; every other name is plain
// JavaScript.
DocumentKind javaScriptKind(const QString &fileName)
{
    return fileName.endsWith(QLatin1StringView(".mjs"), Qt::CaseInsensitive) ? DocumentKind::JavaScriptModule
                                                                             : DocumentKind::JavaScript;
}

} // namespace

DocumentKind documentKind(DocumentKindMode mode, const QString &fileName, QStringView text)
{
    switch (mode) {
    case DocumentKindMode::HTML: return DocumentKind::HTML;
    case DocumentKindMode::XML: return DocumentKind::XML;
    case DocumentKindMode::JavaScript: return javaScriptKind(fileName);
    case DocumentKindMode::Auto: break;
    }
    switch (languageFor(fileName, text)) {
    case DocumentLanguage::Xml: return DocumentKind::XML;
    case DocumentLanguage::JavaScript: return javaScriptKind(fileName);
    case DocumentLanguage::Html:
    case DocumentLanguage::Css:
    case DocumentLanguage::PlainText: break;
    }
    // HTML, CSS and plain text all land here, as does a mode value outside the switch.
    return DocumentKind::HTML;
}
