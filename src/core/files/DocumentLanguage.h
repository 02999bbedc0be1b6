#pragma once

#include <QString>
#include <QStringView>

// What a document is, by one rule for colouring, saving and converting: the
// file name's extension and, for a name that tells none, XML by the text's
// start ("<?xml"). Untitled documents and standard input have no name.
enum class DocumentLanguage { PlainText, Html, Xml, Css, JavaScript };

DocumentLanguage languageFor(const QString &path, QStringView text);
