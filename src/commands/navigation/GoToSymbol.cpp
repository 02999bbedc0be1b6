#include "commands/navigation/GoToSymbol.h"

#include "commands/lsp/LanguageServers.h"
#include "commands/navigation/FuzzyPopup.h"
#include "core/editing/DocumentSymbols.h"
#include "core/files/FuzzyMatch.h"
#include "core/lsp/LspProtocol.h"
#include "host/Editor.h"
#include "host/Host.h"
#include "textbox/TextBox.h"

#include <QPointer>

#include <algorithm>

namespace {

QList<FuzzyPopup::Entry> symbolEntries(const QList<DocumentSymbol> &symbols, const QString &filter,
                                       QString &message)
{
    // A 10 MB page has about 100,000 symbols: every one is scored, only the
    // rows shown are matched again for the letters to mark.
    const FuzzyMatcher matcher(filter);
    struct Fit
    {
        qsizetype index;
        int score;
    };
    QList<Fit> fits;
    fits.reserve(symbols.size());
    for (qsizetype i = 0; i < symbols.size(); ++i) {
        if (const auto score = matcher.score(symbols[i].name))
            fits.append({i, *score});
    }
    // Best score first; equal scores stay in document order.
    if (!matcher.isEmpty())
        std::stable_sort(fits.begin(), fits.end(), [](const Fit &a, const Fit &b) { return a.score > b.score; });
    if (symbols.isEmpty())
        message = QStringLiteral("This document has no symbols.");
    else if (fits.isEmpty())
        message = QStringLiteral("No symbol fits.");
    else
        message = FuzzyPopup::moreMessage(fits.size());
    QList<FuzzyPopup::Entry> entries;
    for (const Fit &fit : fits.first(qMin<qsizetype>(fits.size(), FuzzyPopup::kShownEntries))) {
        const DocumentSymbol &symbol = symbols[fit.index];
        QList<int> marks;
        if (const auto match = matcher.match(symbol.name)) {
            for (const qsizetype at : match->positions)
                marks.append(int(at));
        }
        entries.append({QStringLiteral("%1    line %2").arg(symbol.name).arg(symbol.line), marks, symbol.line});
    }
    return entries;
}

} // namespace

void goToLine(Editor &editor, int line)
{
    TextBox &box = *editor.Text1;
    const int index = qBound(0, line - 1, qMax(0, box.lines() - 1));
    box.setCursorPosition(index, 0);
    box.ensureLineVisible(index);
    box.setFocus();
}

void GoToSymbol(Host &host, Editor &editor)
{
    // The scan runs here: bench_symbols puts a 10 MB page at 69 ms CPU and
    // bench_gotosymbol the whole list at 89 ms, within the 100 ms it may
    // take, and the list then needs no waiting state. A language server's
    // symbols, as last asked, join the scan's.
    const QList<DocumentSymbol> symbols = mergedSymbols(documentSymbols(editor.Text1->Text(), editor.Text1->language()),
                                                        LanguageServers::of(host).symbolsOf(editor));
    QPointer<TextBox> box = editor.Text1;
    fuzzyPopup(host).start(
        QStringLiteral("goToSymbol"), QStringLiteral("Go to symbol"),
        [symbols](const QString &filter, QString &message) { return symbolEntries(symbols, filter, message); },
        [&host, box](const QVariant &line, const QString &) {
            // The editor may have closed while the popup was open.
            for (Editor *open : host.openEditors()) {
                if (open->Text1 == box)
                    goToLine(*open, line.toInt());
            }
        });
}
