/*
 * Adds three passive aids to an editor: the server's completion items fed through TextCompletion's
 * extra-items hook, hover text on mouse dwell, and a signature call tip after trigger characters.
 * The hover and signature handlers look the client up again on each event and do nothing when none
 * serves the document; the completion handler does so on each fetch while its text box still
 * exists. Every request is preceded by a flush and converts a text index into a server position
 * with `atCaret`. The hover and signature connections use a child object named "lspAids" as their
 * context, deleted and remade on each call, so attaching again drops the earlier connections.
 * Trigger characters are read from the server's capabilities when the aids are attached.
 */
#include "commands/lsp/LspEditorAids.h"

#include "commands/lsp/LanguageServers.h"
#include "core/lsp/LspProtocol.h"
#include "host/Editor.h"
#include "textbox/TextBox.h"
#include "textbox/TextCompletion.h"

#include <QJsonArray>
#include <QPointer>
#include <QToolTip>

namespace {

// Long enough not to ask while the mouse passes over the text.
constexpr long kHoverDwellMs = 500;
// Server items beyond this only make the list slow to show (see TextCompletion).
constexpr qsizetype kMostServerItems = 2000;

// Takes an explicit index rather than the selection start, because completion, hover and signature
// help each ask at a different point.
QJsonObject atCaret(LanguageServers &servers, const Editor &editor, int index)
{
    return {{QStringLiteral("textDocument"), QJsonObject{{QStringLiteral("uri"), servers.uriOf(editor)}}},
            {QStringLiteral("position"), LspText::json(servers.textOf(editor)->position(index))}};
}

// Joins the provider's trigger characters into one string, so ["(", ","] gives "(,"; no client or
// no such capability gives an empty string.
QString triggers(const LspClient *client, const char *provider = "completionProvider")
{
    QString out;
    if (!client)
        return out;
    const QJsonArray characters =
        client->capabilities()[QLatin1String(provider)][QStringLiteral("triggerCharacters")].toArray();
    for (const QJsonValue &character : characters)
        out += character.toString();
    return out;
}

} // namespace

void attachLspEditorAids(LanguageServers &servers, Editor &editor)
{
    TextBox *box = editor.Text1;
    QPointer<TextBox> guard = box;
    Editor *target = &editor;
    if (TextCompletion *completion = TextCompletion::of(*box)) {
        completion->setExtraItems(
            [&servers, target, guard](QObject *context, const TextCompletion::Deliver &deliver) {
                // The guard turns null once the text box is destroyed, and then no request is
                // made.
                LspClient *client = guard ? servers.clientFor(*target) : nullptr;
                if (!client)
                    return;
                servers.flush(*target);
                // Completion asks at the end of the selection, where typed text would go.
                const int caret = guard->SelStart() + guard->SelLength();
                client->request(QStringLiteral("textDocument/completion"), atCaret(servers, *target, caret), context,
                                [deliver](const QJsonValue &result, const QString &) {
                                    QList<std::pair<QString, QString>> items;
                                    for (const LspCompletion &item : lspCompletions(result)) {
                                        // Only the first `kMostServerItems` items, in the server's
                                        // order, are kept.
                                        if (items.size() == kMostServerItems)
                                            break;
                                        items.append({item.label, item.insert});
                                    }
                                    // The error text is ignored; `deliver` is called for every
                                    // answer this callback gets, even with no items.
                                    deliver(items);
                                });
            },
            triggers(servers.clientFor(editor)));
    }

    // Attached again after each start of the server: the connections of the
    // time before go with their holder.
    delete box->findChild<QObject *>(QStringLiteral("lspAids"), Qt::FindDirectChildrenOnly);
    auto *aids = new QObject(box);
    aids->setObjectName(QStringLiteral("lspAids"));
    // The dwell time decides when Scintilla reports `SCN_DWELLSTART`, and so how long the mouse
    // must rest before hover is asked.
    box->SendScintilla(QsciScintillaBase::SCI_SETMOUSEDWELLTIME, kHoverDwellMs);
    QObject::connect(box, &QsciScintillaBase::SCN_DWELLSTART, aids, [&servers, target, guard](int position, int x, int y) {
        LspClient *client = servers.clientFor(*target);
        if (!client || position < 0)
            return;
        servers.flush(*target);
        const QPoint at(x, y);
        // The dwell's Scintilla position is converted with `textIndex` into the text index that
        // `atCaret` expects.
        client->request(QStringLiteral("textDocument/hover"), atCaret(servers, *target, guard->textIndex(position)),
                        guard, [guard, at](const QJsonValue &result, const QString &) {
                            const QString text = lspHoverText(result);
                            // The tooltip appears only if the mouse is still over the box when the
                            // answer arrives; the dwell point is mapped from viewport to screen
                            // coordinates.
                            if (!text.isEmpty() && guard->underMouse())
                                QToolTip::showText(guard->viewport()->mapToGlobal(at), text, guard);
                        });
    });
    QObject::connect(box, &QsciScintillaBase::SCN_DWELLEND, aids, [] { QToolTip::hideText(); });

    // Signature help: after "(" or "," (as the server names them), the call's
    // signature in a call tip, its current parameter marked; ")" closes it.
    const QString signatureTriggers = triggers(servers.clientFor(editor), "signatureHelpProvider");
    QObject::connect(box, &QsciScintillaBase::SCN_CHARADDED, aids, [&servers, target, guard, signatureTriggers](int character) {
        // ")" closes any call tip, whether or not a server runs.
        if (character == ')') {
            guard->SendScintilla(QsciScintillaBase::SCI_CALLTIPCANCEL);
            return;
        }
        LspClient *client = servers.clientFor(*target);
        // A character above 0xffff cannot be one `QChar` and so cannot match a trigger.
        if (!client || character > 0xffff || !signatureTriggers.contains(QChar(char16_t(character))))
            return;
        servers.flush(*target);
        const int caret = guard->SelStart();
        client->request(QStringLiteral("textDocument/signatureHelp"), atCaret(servers, *target, caret), guard,
                        [guard, caret](const QJsonValue &result, const QString &) {
                            const LspSignature signature = lspSignature(result);
                            // The answer is dropped if the caret has moved since the request,
                            // since the tip would show at a stale place.
                            if (signature.label.isEmpty() || guard->SelStart() != caret)
                                return;
                            const QByteArray label = signature.label.toUtf8();
                            // `bytePosition` converts the text index back to the byte position
                            // Scintilla places tips at.
                            guard->SendScintilla(QsciScintillaBase::SCI_CALLTIPSHOW, guard->bytePosition(caret),
                                                 label.constData());
                            if (signature.parameterStart >= 0) {
                                // Scintilla marks by bytes of the tip.
                                const long start = signature.label.left(signature.parameterStart).toUtf8().size();
                                const long end = start + signature.label.mid(signature.parameterStart, signature.parameterLength)
                                                             .toUtf8()
                                                             .size();
                                guard->SendScintilla(QsciScintillaBase::SCI_CALLTIPSETHLT, start, end);
                            }
                        });
    });
}
