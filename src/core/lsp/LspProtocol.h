#pragma once

#include "core/check/Problem.h"
#include "core/editing/DocumentSymbols.h"
#include "core/lsp/LspText.h"

#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QString>

// What the editor takes from servers' answers, read from their several
// shapes into one each; and file paths as the protocol's URIs.
QString lspUri(const QString &path);
// The local path of a file: URI; empty for any other scheme.
QString lspPath(const QString &uri);

struct LspRange
{
    LspPosition start;
    LspPosition end;
};
LspRange lspRange(const QJsonValue &range);

struct LspLocation
{
    QString path;
    LspRange range;
};
// Location, Location[] or LocationLink[]; locations outside local files are left out.
QList<LspLocation> lspLocations(const QJsonValue &result);

// Hover contents (MarkupContent, MarkedString or a list of them) as plain text.
QString lspHoverText(const QJsonValue &result);

struct LspCompletion
{
    QString label;
    // What goes in: textEdit's text, else insertText, else the label.
    QString insert;
    QString detail;
};
// CompletionList or CompletionItem[].
QList<LspCompletion> lspCompletions(const QJsonValue &result);

// SignatureHelp as one line: the active signature's label, and the active
// parameter's place in it when the server gives one (start, length; -1 for none).
struct LspSignature
{
    QString label;
    int parameterStart = -1;
    int parameterLength = 0;
};
LspSignature lspSignature(const QJsonValue &result);

struct LspTextEdit
{
    LspRange range;
    QString newText;
};
QList<LspTextEdit> lspTextEdits(const QJsonValue &edits);
// A WorkspaceEdit's edits by file path (changes or documentChanges).
QHash<QString, QList<LspTextEdit>> lspWorkspaceEdit(const QJsonValue &edit);
// The edits as index ranges of `text`, in the order to make them: from the
// end, so that each range is still where the server counted it, and edits at
// one place in reverse, so that their texts come out in the server's order.
struct LspSpan
{
    int start = 0;
    int end = 0;
    QString text;
};
QList<LspSpan> lspEditSpans(const LspText &text, const QList<LspTextEdit> &edits);
// The text with the edits made; their ranges count in the text before any.
QString lspApplyEdits(const QString &text, const QList<LspTextEdit> &edits);

struct LspDiagnostic
{
    QString path;
    // 1-based, as problems are shown; columns count UTF-16 units.
    int line = 0;
    int column = 0;
    // "error", "warning", "information" or "hint".
    QString severity;
    QString message;
    QString source;
};
// A publishDiagnostics notification's parameters.
QList<LspDiagnostic> lspDiagnostics(const QJsonValue &params);
// The diagnostic as the Problems dock lists it, in `file`: hints count as
// notes, and `fallbackSource` (the language) names a server that gives no source.
Problem lspProblem(const LspDiagnostic &diagnostic, const QString &file, const QString &fallbackSource);

// A documentSymbol answer (DocumentSymbol[], nested, or SymbolInformation[])
// as Go to Symbol lists symbols: classes, interfaces, methods, constructors
// and functions, a member named after its container ("Cart.add"), with lines
// and positions in `text`. Other kinds (variables, fields, elements) are left out.
QList<DocumentSymbol> lspDocumentSymbols(const QJsonValue &result, const LspText &text);
// The built-in symbols with the server's that they lack (same line and name), by position.
QList<DocumentSymbol> mergedSymbols(QList<DocumentSymbol> builtIn, const QList<DocumentSymbol> &server);
