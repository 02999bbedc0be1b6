/*
 * Reads language servers' JSON answers into the editor's plain structs, and converts file paths to
 * file URIs and back. Each reader accepts the protocol's alternative shapes: a single value or an
 * array, Location or LocationLink, changes or documentChanges, nested DocumentSymbol or flat
 * SymbolInformation. It skips what it cannot use, such as URIs that are not local files or items
 * with empty labels. Edits go through lspEditSpans, which turns positions into indices with
 * LspText and orders them so lspApplyEdits can replace from the end of the text backwards.
 */
#include "core/lsp/LspProtocol.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <optional>

QString lspUri(const QString &path)
{
    // A relative path is first made absolute against the current directory, since a file URI
    // carries no base.
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString();
}

QString lspPath(const QString &uri)
{
    const QUrl url(uri);
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

LspRange lspRange(const QJsonValue &range)
{
    return {LspText::fromJson(range[QStringLiteral("start")]), LspText::fromJson(range[QStringLiteral("end")])};
}

QList<LspLocation> lspLocations(const QJsonValue &result)
{
    // A single Location is wrapped so one loop serves both shapes. A null result becomes one null
    // item, which has no URI and is skipped.
    const QJsonArray items = result.isArray() ? result.toArray() : QJsonArray{result};
    QList<LspLocation> locations;
    for (const QJsonValue &item : items) {
        // A LocationLink points at its target; its selection range is the name.
        const bool link = item[QStringLiteral("targetUri")].isString();
        const QString path = lspPath(item[link ? QStringLiteral("targetUri") : QStringLiteral("uri")].toString());
        if (path.isEmpty())
            continue;
        locations << LspLocation{path, lspRange(item[link ? QStringLiteral("targetSelectionRange") : QStringLiteral("range")])};
    }
    return locations;
}

namespace {

QString markedText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    // MarkupContent or a MarkedString with its language: the value is what is read.
    return value[QStringLiteral("value")].toString();
}

} // namespace

QString lspHoverText(const QJsonValue &result)
{
    const QJsonValue contents = result[QStringLiteral("contents")];
    QStringList parts;
    for (const QJsonValue &part : contents.isArray() ? contents.toArray() : QJsonArray{contents}) {
        const QString text = markedText(part).trimmed();
        if (!text.isEmpty())
            parts << text;
    }
    QString text = parts.join(QStringLiteral("\n\n"));
    // Code fences of markdown mean nothing in a tooltip.
    text.remove(QRegularExpression(QStringLiteral("^```\\w*\\n?|\\n?```$"), QRegularExpression::MultilineOption));
    return text.trimmed();
}

QList<LspCompletion> lspCompletions(const QJsonValue &result)
{
    // A CompletionList keeps its items under "items". A null result reads as no items.
    const QJsonArray items = result.isArray() ? result.toArray() : result[QStringLiteral("items")].toArray();
    QList<LspCompletion> completions;
    completions.reserve(items.size());
    for (const QJsonValue &item : items) {
        LspCompletion completion;
        completion.label = item[QStringLiteral("label")].toString();
        const QJsonValue edit = item[QStringLiteral("textEdit")];
        if (edit.isObject())
            completion.insert = edit[QStringLiteral("newText")].toString();
        else if (item[QStringLiteral("insertText")].isString())
            completion.insert = item[QStringLiteral("insertText")].toString();
        else
            completion.insert = completion.label;
        completion.detail = item[QStringLiteral("detail")].toString();
        // Items without a label are dropped, even when they carry insertText or a textEdit.
        if (!completion.label.isEmpty())
            completions << completion;
    }
    return completions;
}

LspSignature lspSignature(const QJsonValue &result)
{
    const QJsonArray signatures = result[QStringLiteral("signatures")].toArray();
    if (signatures.isEmpty())
        return {};
    // A missing activeSignature means 0, and the index is clamped into the list. With 3
    // signatures, an index of 7 picks the last one.
    const int active = std::clamp(result[QStringLiteral("activeSignature")].toInt(0), 0, int(signatures.size()) - 1);
    const QJsonValue signature = signatures.at(active);
    LspSignature out{signature[QStringLiteral("label")].toString()};
    // The signature's own active parameter wins over the answer's.
    const QJsonValue activeParameter = signature[QStringLiteral("activeParameter")].isDouble()
                                           ? signature[QStringLiteral("activeParameter")]
                                           : result[QStringLiteral("activeParameter")];
    // With no active parameter the index is -1, which reads as undefined, so no label is found and
    // parameterStart stays -1. A missing parameters array ends the same way.
    const QJsonValue parameter = signature[QStringLiteral("parameters")][activeParameter.toInt(-1)];
    const QJsonValue name = parameter[QStringLiteral("label")];
    if (name.isArray()) {
        // [start, end) in UTF-16 units of the label.
        out.parameterStart = name[0].toInt();
        // For a label of [4, 9], this gives start 4 and length 5.
        out.parameterLength = name[1].toInt() - out.parameterStart;
    } else if (name.isString() && !name.toString().isEmpty()) {
        // A string label is found by its first occurrence in the signature. For "add(a, b)" and
        // "b" this gives start 7 and length 1. A label not found gives -1 and length 0.
        out.parameterStart = int(out.label.indexOf(name.toString()));
        out.parameterLength = out.parameterStart < 0 ? 0 : int(name.toString().size());
    }
    return out;
}

QList<LspTextEdit> lspTextEdits(const QJsonValue &edits)
{
    QList<LspTextEdit> out;
    // A value that is not an array gives no edits. A missing newText reads as empty, which turns
    // the edit into a deletion.
    for (const QJsonValue &edit : edits.toArray())
        out << LspTextEdit{lspRange(edit[QStringLiteral("range")]), edit[QStringLiteral("newText")].toString()};
    return out;
}

QHash<QString, QList<LspTextEdit>> lspWorkspaceEdit(const QJsonValue &edit)
{
    QHash<QString, QList<LspTextEdit>> files;
    const QJsonObject changes = edit[QStringLiteral("changes")].toObject();
    for (auto it = changes.begin(); it != changes.end(); ++it)
        files[lspPath(it.key())] << lspTextEdits(it.value());
    for (const QJsonValue &change : edit[QStringLiteral("documentChanges")].toArray()) {
        // Creating, renaming and deleting files are not asked for (no resourceOperations).
        if (change[QStringLiteral("edits")].isArray())
            files[lspPath(change[QStringLiteral("textDocument")][QStringLiteral("uri")].toString())]
                << lspTextEdits(change[QStringLiteral("edits")]);
    }
    files.remove(QString());
    return files;
}

QList<LspSpan> lspEditSpans(const LspText &text, const QList<LspTextEdit> &edits)
{
    QList<LspSpan> spans;
    // Walking backwards and then sorting stably by descending start leaves edits with equal starts
    // in reverse server order. Take inserts "a" then "b" at index 5: they become spans b, a.
    // Replacing b and then a at 5 gives "ab", the server's order.
    for (auto it = edits.crbegin(); it != edits.crend(); ++it) {
        const int start = text.index(it->range.start);
        // An end before its start is raised to the start, so a reversed range becomes an insertion
        // at its start.
        spans << LspSpan{start, qMax(start, text.index(it->range.end)), it->newText};
    }
    std::stable_sort(spans.begin(), spans.end(), [](const LspSpan &a, const LspSpan &b) { return a.start > b.start; });
    return spans;
}

QString lspApplyEdits(const QString &text, const QList<LspTextEdit> &edits)
{
    QString out = text;
    for (const LspSpan &span : lspEditSpans(LspText(text), edits))
        out.replace(span.start, span.end - span.start, span.text);
    return out;
}

QList<LspDiagnostic> lspDiagnostics(const QJsonValue &params)
{
    static const QStringList severities{QStringLiteral("error"), QStringLiteral("warning"),
                                        QStringLiteral("information"), QStringLiteral("hint")};
    const QString path = lspPath(params[QStringLiteral("uri")].toString());
    QList<LspDiagnostic> out;
    for (const QJsonValue &item : params[QStringLiteral("diagnostics")].toArray()) {
        const LspRange range = lspRange(item[QStringLiteral("range")]);
        // No severity given: the client decides; an error is the safe reading.
        const int severity = std::clamp(item[QStringLiteral("severity")].toInt(1), 1, 4);
        out << LspDiagnostic{path, range.start.line + 1, range.start.character + 1, severities.at(severity - 1),
                             item[QStringLiteral("message")].toString(), item[QStringLiteral("source")].toString()};
    }
    return out;
}

Problem lspProblem(const LspDiagnostic &diagnostic, const QString &file, const QString &fallbackSource)
{
    Problem problem;
    // Both "information" and "hint" become Info.
    problem.severity = diagnostic.severity == u"error"     ? Problem::Error
                       : diagnostic.severity == u"warning" ? Problem::Warning
                                                           : Problem::Info;
    problem.file = file;
    problem.line = diagnostic.line;
    problem.column = diagnostic.column;
    problem.message = diagnostic.message;
    problem.source = diagnostic.source.isEmpty() ? fallbackSource : diagnostic.source;
    return problem;
}

namespace {

std::optional<SymbolKind> symbolKind(int lspKind)
{
    switch (lspKind) {
    case 5:  // Class
    case 11: // Interface
        return SymbolKind::Class;
    case 6: // Method
    case 9: // Constructor
        return SymbolKind::Method;
    case 12: // Function
        return SymbolKind::Function;
    default:
        return std::nullopt;
    }
}

// Each DocumentSymbol's name is passed down as the container of its children, so a method nested
// under class Cart becomes "Cart.add". Children of kinds that are not listed are still walked.
void collectSymbols(const QJsonArray &items, const QString &container, const LspText &text, QList<DocumentSymbol> &out)
{
    for (const QJsonValue &item : items) {
        const QString name = item[QStringLiteral("name")].toString();
        // SymbolInformation has a location and names its container; DocumentSymbol nests.
        const bool information = item[QStringLiteral("location")].isObject();
        const QJsonValue range = information ? item[QStringLiteral("location")][QStringLiteral("range")]
                                             : item[QStringLiteral("selectionRange")];
        const QString parent = information ? item[QStringLiteral("containerName")].toString() : container;
        if (const auto kind = symbolKind(item[QStringLiteral("kind")].toInt()); kind && !name.isEmpty()) {
            const LspPosition start = LspText::fromJson(range[QStringLiteral("start")]);
            // Only methods get the container prefix, and classes and functions keep their bare
            // names. The position is the text index where the selection range starts, the index
            // the merged list is sorted by.
            out << DocumentSymbol{*kind, parent.isEmpty() || *kind != SymbolKind::Method ? name : parent + u'.' + name,
                                  start.line + 1, text.index(start), 0};
        }
        if (!information)
            collectSymbols(item[QStringLiteral("children")].toArray(), name, text, out);
    }
}

} // namespace

QList<DocumentSymbol> lspDocumentSymbols(const QJsonValue &result, const LspText &text)
{
    QList<DocumentSymbol> out;
    collectSymbols(result.toArray(), QString(), text, out);
    return out;
}

QList<DocumentSymbol> mergedSymbols(QList<DocumentSymbol> builtIn, const QList<DocumentSymbol> &server)
{
    // With no server symbols, the built-in list comes back as it was and is not sorted.
    if (server.isEmpty())
        return builtIn;
    // A server symbol counts as present when a built-in one has the same line and name, whatever
    // its kind.
    QSet<QPair<int, QString>> known;
    for (const DocumentSymbol &symbol : std::as_const(builtIn))
        known.insert({symbol.line, symbol.name});
    for (const DocumentSymbol &symbol : server)
        if (!known.contains({symbol.line, symbol.name}))
            builtIn << symbol;
    // The stable sort keeps a built-in symbol ahead of a server symbol at the same position.
    std::stable_sort(builtIn.begin(), builtIn.end(),
                     [](const DocumentSymbol &a, const DocumentSymbol &b) { return a.position < b.position; });
    return builtIn;
}
