#pragma once

#include <QString>
#include <QStringView>

// The language an editor colours its text as, decided by the file name and,
// for a name that tells none, XML by the text's start.
enum class DocumentLanguage { PlainText, Html, Xml, Css, JavaScript };

DocumentLanguage languageFor(const QString &path, QStringView text);
