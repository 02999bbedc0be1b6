#pragma once

#include "core/check/Problem.h"

// The problems of a document by its language (DocumentLanguage): XML by
// libxml2, HTML (and PHP pages) by libtidy. Other languages have no checker
// here, so they have no problems. Safe on any thread.
QList<Problem> checkDocument(const QString &path, const QString &text);

// Whether checkDocument has a checker for the document.
bool isCheckable(const QString &path, QStringView text);
