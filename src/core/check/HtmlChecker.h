#pragma once

#include "core/check/Problem.h"

#include <QString>

// The page with its PHP and ASP blocks blanked out: each of their
// characters but line ends becomes a space, so every other character keeps
// its line and column and the server's code reads as nothing to a checker.
// A block between tags becomes a comment of its length ("<!--  -->"), so
// the element it fills does not look empty; one in a quoted attribute
// value becomes "xxx", as a value has no blanks.
QString blankIslands(QStringView text);

// libtidy's errors and warnings of an HTML page as the editor holds it,
// its islands blanked out. Safe on any thread.
QList<Problem> checkHtml(const QString &text, const QString &path);
