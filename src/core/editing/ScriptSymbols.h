#pragma once

#include "core/convert/EditList.h"
#include "core/editing/DocumentSymbols.h"

// The scanners behind documentSymbols for code: each adds the symbols of
// `range` of `text` to `symbols`, with their positions (lines are counted
// afterwards, once for the whole document).

enum class ScriptDialect { JavaScript, Php };

// Functions (declarations, `name = function`, arrow functions given a
// name, methods) and classes. A PHP range may be a whole island, "<?php"
// and "?>" included. In JavaScript, PHP islands are stepped over.
void addScriptSymbols(QStringView text, Range range, ScriptDialect dialect, QList<DocumentSymbol> &symbols);

// Rule selectors and @media blocks, the rules inside @media, @supports and
// @layer blocks included.
void addCssSymbols(QStringView text, Range range, QList<DocumentSymbol> &symbols);

// Blanks and line ends folded into one blank, trimmed, cut to `maxLength`
// characters with an ellipsis: names as one line of a list shows them.
QString displayName(QStringView text, qsizetype maxLength = 120);
