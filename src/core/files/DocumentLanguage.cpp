/*
 * Picks a document language from the lowercased file-name suffix, trying the HTML, XML, CSS and
 * JavaScript lists in that order, and looks at the text only when the suffix matches none of them.
 */
#include "core/files/DocumentLanguage.h"

#include <QFileInfo>
#include <QStringList>

DocumentLanguage languageFor(const QString &path, QStringView text)
{
    static const QStringList html = {QStringLiteral("html"), QStringLiteral("htm"), QStringLiteral("shtml"),
                                     QStringLiteral("php"), QStringLiteral("phtml")};
    // XHTML is read by browsers as XML, and its encoding declared as XML's.
    static const QStringList xml = {QStringLiteral("xml"), QStringLiteral("xhtml"), QStringLiteral("xsl"),
                                    QStringLiteral("xslt"), QStringLiteral("xsd"), QStringLiteral("svg"),
                                    QStringLiteral("rss"), QStringLiteral("atom"), QStringLiteral("xul"),
                                    QStringLiteral("ui")};
    static const QStringList javaScript = {QStringLiteral("js"), QStringLiteral("mjs"), QStringLiteral("cjs"),
                                           QStringLiteral("json")};
    // The suffix is what follows the last dot, so "page.HTML" gives "html". A name without a dot
    // gives an empty suffix, which no list holds. The text test that follows is case-sensitive and
    // needs "<?xml" at the very first character.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (html.contains(suffix))
        return DocumentLanguage::Html;
    if (xml.contains(suffix))
        return DocumentLanguage::Xml;
    if (suffix == u"css")
        return DocumentLanguage::Css;
    if (javaScript.contains(suffix))
        return DocumentLanguage::JavaScript;
    // Under any other name, a text that starts as XML is XML.
    return text.startsWith(u"<?xml") ? DocumentLanguage::Xml : DocumentLanguage::PlainText;
}
