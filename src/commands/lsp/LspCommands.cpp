/*
 * Carries out the editor commands a language server answers (go to definition, find references,
 * rename, format) and opens a location the server reports. Each command first calls `serverFor`,
 * which finds the document's client and flushes unsent edits so that the positions in the request
 * match the server's copy. It then builds parameters from the document URI and a position
 * converted through the `LspText` mirror, sends the request, and acts in a callback when the
 * answer arrives. Rename and format record document versions before asking, and they drop the
 * answer if a document they would edit has a different version by then. Edits to open documents go
 * into the editor as one undo step; rename edits for files that are not open go to disk through
 * `applyLspEditsToFile`.
 */
#include "commands/lsp/LspCommands.h"

#include "commands/files/FileCommands.h"
#include "commands/lsp/LanguageServers.h"
#include "commands/lsp/LspReferences.h"
#include "core/files/SameFile.h"
#include "core/lsp/LspFileEdit.h"
#include "core/lsp/LspProtocol.h"
#include "host/Editor.h"
#include "host/Host.h"
#include "textbox/TextBox.h"
#include "textbox/TextBoxIndentation.h"
#include "ui/UiServices.h"

#include <QDir>
#include <QJsonObject>
#include <QPointer>


namespace {

// Reports a missing server in the status bar, prefixed with the command's name, and returns
// nullptr so the caller stops before any request.
LspClient *serverFor(Host &host, Editor &editor, const QString &command)
{
    LanguageServers &servers = LanguageServers::of(host);
    LspClient *client = servers.clientFor(editor);
    if (!client) {
        host.showStatusMessage(QStringLiteral("%1: no language server runs for this document.").arg(command));
        return nullptr;
    }
    servers.flush(editor);
    return client;
}

QJsonObject document(LanguageServers &servers, const Editor &editor)
{
    return {{QStringLiteral("uri"), servers.uriOf(editor)}};
}

// The caret's text index is converted to the server's line and character through the mirrored
// text, not the editor's own text, so the two agree once flushed.
QJsonObject atCaret(LanguageServers &servers, const Editor &editor)
{
    return {{QStringLiteral("textDocument"), document(servers, editor)},
            {QStringLiteral("position"), LspText::json(servers.textOf(editor)->position(editor.Text1->SelStart()))}};
}

// The open editor of `path`, if any.
Editor *openEditorOf(Host &host, const QString &path)
{
    // Paths are compared through `sameFileKey`, so two spellings of the same file match; editors
    // without a path are skipped.
    const QString wanted = sameFileKey(path);
    for (Editor *editor : host.openEditors())
        if (!editor->FilePath.isEmpty() && sameFileKey(editor->FilePath) == wanted)
            return editor;
    return nullptr;
}

// Makes the edits in the editor's text as one undo step.
void applyEdits(LanguageServers &servers, Editor &editor, const QList<LspTextEdit> &edits)
{
    // The reference below must bind to a live object, so the fallback is declared first. It is
    // built from the editor's text only when no mirror exists; otherwise it stays empty and
    // unused.
    const LspText fallback = servers.textOf(editor) ? LspText() : LspText(editor.Text1->Text());
    const LspText &text = servers.textOf(editor) ? *servers.textOf(editor) : fallback;
    TextBox &box = *editor.Text1;
    box.beginUndoAction();
    // Every span goes in between `beginUndoAction` and `endUndoAction`, so one undo reverts the
    // whole set of edits.
    for (const LspSpan &span : lspEditSpans(text, edits))
        box.replaceRange(span.start, span.end, span.text);
    box.endUndoAction();
}

} // namespace

void showLspLocation(Host &host, const LspLocation &location)
{
    Editor *editor = ShowFileEditor(host, location.path);
    if (!editor)
        return;
    const LspText *known = LanguageServers::of(host).textOf(*editor);
    // A file that no server follows is converted through its own current text instead.
    const LspText text = known ? *known : LspText(editor->Text1->Text());
    const int start = text.index(location.range.start);
    editor->Text1->setSelStart(start);
    editor->Text1->setSelLength(text.index(location.range.end) - start);
}

void GoToDefinition(Host &host, Editor &editor)
{
    LspClient *client = serverFor(host, editor, QStringLiteral("Go to Definition"));
    if (!client)
        return;
    LanguageServers &servers = LanguageServers::of(host);
    client->request(QStringLiteral("textDocument/definition"), atCaret(servers, editor), editor.Text1,
                    [&host](const QJsonValue &result, const QString &error) {
                        // Only the first of several locations is opened; an empty answer without
                        // an error reads as no definition.
                        const QList<LspLocation> found = lspLocations(result);
                        if (found.isEmpty())
                            host.showStatusMessage(error.isEmpty() ? QStringLiteral("No definition found.")
                                                                   : QStringLiteral("Go to Definition: %1").arg(error));
                        else
                            showLspLocation(host, found.first());
                    });
}

void FindReferences(Host &host, Editor &editor)
{
    LspClient *client = serverFor(host, editor, QStringLiteral("Find References"));
    if (!client)
        return;
    LanguageServers &servers = LanguageServers::of(host);
    QJsonObject params = atCaret(servers, editor);
    // `includeDeclaration` asks the server to list the declaration among the references.
    params.insert(QStringLiteral("context"), QJsonObject{{QStringLiteral("includeDeclaration"), true}});
    client->request(QStringLiteral("textDocument/references"), params, editor.Text1,
                    [&host](const QJsonValue &result, const QString &error) {
                        if (!error.isEmpty()) {
                            host.showStatusMessage(QStringLiteral("Find References: %1").arg(error));
                            return;
                        }
                        // An empty list still goes to the dock, which then shows its "No
                        // references found." line.
                        showReferences(host, lspLocations(result));
                    });
}

void RenameSymbol(Host &host, Editor &editor)
{
    // The check also flushes before the input box opens. The client is looked up again afterwards,
    // and the command ends quietly if none serves the document by then.
    if (!serverFor(host, editor, QStringLiteral("Rename Symbol")))
        return;
    // The current selection is offered as the starting name; Cancel gives no value, and an empty
    // name is treated the same way.
    const std::optional<QString> name =
        ui().InputBox(QStringLiteral("New name:"), QStringLiteral("Rename Symbol"), editor.Text1->SelText());
    if (!name || name->isEmpty())
        return;
    LanguageServers &servers = LanguageServers::of(host);
    LspClient *client = servers.clientFor(editor);
    if (!client)
        return;
    // What the server reckons on: each open document's version, and the clock for the rest.
    QHash<const Editor *, int> versions;
    // A snapshot taken before the request, so the answer can be compared against what each open
    // document was when asked.
    for (Editor *open : host.openEditors())
        versions.insert(open, servers.versionOf(*open));
    const qint64 askedAt = lspClockNs();
    QJsonObject params = atCaret(servers, editor);
    params.insert(QStringLiteral("newName"), *name);
    client->request(QStringLiteral("textDocument/rename"), params, editor.Text1,
                    [&host, versions, askedAt](const QJsonValue &result, const QString &error) {
                        if (!error.isEmpty()) {
                            ui().MsgBox(QStringLiteral("The symbol was not renamed: %1").arg(error), MsgBoxStyle::Exclamation,
                                        QStringLiteral("Rename Symbol"));
                            return;
                        }
                        LanguageServers &servers = LanguageServers::of(host);
                        const auto files = lspWorkspaceEdit(result);
                        // All or nothing for the open documents: one typed into since is refused.
                        for (auto it = files.begin(); it != files.end(); ++it) {
                            // An editor opened after the request has no entry in `versions` and is
                            // refused as well; one recorded at version 7 and now at 8 stops the
                            // whole rename.
                            Editor *open = openEditorOf(host, it.key());
                            if (open && (!versions.contains(open) || versions.value(open) != servers.versionOf(*open))) {
                                ui().MsgBox(QStringLiteral("%1 changed while the server worked out the rename; "
                                                           "nothing was renamed.")
                                                .arg(QDir::toNativeSeparators(it.key())),
                                            MsgBoxStyle::Exclamation, QStringLiteral("Rename Symbol"));
                                return;
                            }
                        }
                        // The edits start only after every open document has passed the check
                        // above, so a refusal leaves all of them untouched.
                        QStringList failures;
                        for (auto it = files.begin(); it != files.end(); ++it) {
                            // Open documents are edited in their editors and are not saved here;
                            // other files are rewritten on disk, and each failure message is
                            // collected.
                            if (Editor *open = openEditorOf(host, it.key()))
                                applyEdits(servers, *open, it.value());
                            else if (const QString failure = applyLspEditsToFile(it.key(), it.value(), askedAt);
                                     !failure.isEmpty())
                                failures << failure;
                        }
                        if (!failures.isEmpty())
                            ui().MsgBox(QStringLiteral("Some files were not renamed in:\n") + failures.join(u'\n'),
                                        MsgBoxStyle::Exclamation, QStringLiteral("Rename Symbol"));
                        // The count covers every file in the answer: five files with one failure
                        // reads "Renamed in 4 of 5 files."
                        host.showStatusMessage(QStringLiteral("Renamed in %1 of %2 files.")
                                                   .arg(files.size() - failures.size())
                                                   .arg(files.size()));
                    });
}

void FormatDocument(Host &host, Editor &editor)
{
    LspClient *client = serverFor(host, editor, QStringLiteral("Format"));
    if (!client)
        return;
    LanguageServers &servers = LanguageServers::of(host);
    TextBox &box = *editor.Text1;
    // The server indents as the document does (the status bar's field).
    const IndentStyle style = indentStyle(box);
    // `tabSize` and `insertSpaces` come from the document's own indent style, so the server keeps
    // the document's indentation.
    QJsonObject params{{QStringLiteral("textDocument"), document(servers, editor)},
                       {QStringLiteral("options"), QJsonObject{{QStringLiteral("tabSize"), style.width},
                                                               {QStringLiteral("insertSpaces"), !style.tabs}}}};
    QString method = QStringLiteral("textDocument/formatting");
    // A selection switches to range formatting: a selection starting at index 10 with length 5
    // sends the positions of indices 10 and 15.
    if (box.SelLength() > 0) {
        const LspText &text = *servers.textOf(editor);
        method = QStringLiteral("textDocument/rangeFormatting");
        params.insert(QStringLiteral("range"),
                      QJsonObject{{QStringLiteral("start"), LspText::json(text.position(box.SelStart()))},
                                  {QStringLiteral("end"), LspText::json(text.position(box.SelStart() + box.SelLength()))}});
    }
    // Read after `serverFor` has flushed, so it counts every edit made before the request.
    const int version = servers.versionOf(editor);
    Editor *target = &editor;
    client->request(method, params, editor.Text1, [&host, target, version](const QJsonValue &result, const QString &error) {
        LanguageServers &servers = LanguageServers::of(host);
        if (!error.isEmpty()) {
            host.showStatusMessage(QStringLiteral("Format: %1").arg(error));
            return;
        }
        // Flushing first turns edits typed while waiting into a new version; without it those
        // edits would not yet show in `versionOf`, and the check below would miss them.
        servers.flush(*target);
        if (servers.versionOf(*target) != version) {
            host.showStatusMessage(QStringLiteral("The document changed while the server formatted it; nothing was changed."));
            return;
        }
        // An empty answer changes nothing and shows no message.
        const QList<LspTextEdit> edits = lspTextEdits(result);
        if (!edits.isEmpty())
            applyEdits(servers, *target, edits);
    });
}
