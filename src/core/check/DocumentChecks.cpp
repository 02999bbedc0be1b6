/*
 * Chooses a checker by the language languageFor gives for the path and text. isCheckable makes the
 * same choice, so it is true exactly when checkDocument calls a checker.
 */
#include "core/check/DocumentChecks.h"

#include "core/check/HtmlChecker.h"
#include "core/check/XmlChecker.h"
#include "core/files/DocumentLanguage.h"

QList<Problem> checkDocument(const QString &path, const QString &text)
{
    switch (languageFor(path, text)) {
    case DocumentLanguage::Xml:
        return checkXml(text, path);
    case DocumentLanguage::Html:
        return checkHtml(text, path);
    default:
        return {};
    }
}

bool isCheckable(const QString &path, QStringView text)
{
    const DocumentLanguage language = languageFor(path, text);
    return language == DocumentLanguage::Xml || language == DocumentLanguage::Html;
}
