/*
 * Picks the document kind. A forced mode wins, except that JavaScript still tells a module by its
 * .mjs ending. Auto goes by the lower-cased suffix, and an unknown suffix or none at all counts as
 * HTML.
 */
#include "convert/DocumentKind.h"

#include <QFileInfo>

DocumentKind documentKind(DocumentKindMode mode, const QString &fileName)
{
    switch (mode) {
    case DocumentKindMode::HTML: return DocumentKind::HTML;
    case DocumentKindMode::XML: return DocumentKind::XML;
    case DocumentKindMode::JavaScript:
        return fileName.endsWith(QLatin1StringView(".mjs"), Qt::CaseInsensitive) ? DocumentKind::JavaScriptModule
                                                                                 : DocumentKind::JavaScript;
    case DocumentKindMode::Auto: break;
    }
    // The suffix is what follows the last dot, so "page.min.js" is JavaScript and "Feed.RSS" is
    // XML.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == u"mjs")
        return DocumentKind::JavaScriptModule;
    if (suffix == u"js" || suffix == u"cjs")
        return DocumentKind::JavaScript;
    for (const char *xml : {"xml", "xsl", "xslt", "xsd", "svg", "xhtml", "rss", "atom"}) {
        if (suffix == QLatin1StringView(xml))
            return DocumentKind::XML;
    }
    return DocumentKind::HTML;
}
