#pragma once

#include "core/files/DocumentLanguage.h"

#include <QColor>
#include <QFont>

class QObject;
class QsciLexer;

// QScintilla's own lexer for a language, or nullptr for plain text. Every
// style takes `font`; colours too faint to read on their background are
// darkened until they reach a contrast of 4.5:1.
QsciLexer *makeLexer(DocumentLanguage language, const QFont &font, QObject *parent);

// The WCAG contrast ratio of two colours, 1 to 21.
double contrastRatio(const QColor &a, const QColor &b);

// The styles a lexer describes (those it can give text).
QList<int> lexerStyles(const QsciLexer &lexer);
