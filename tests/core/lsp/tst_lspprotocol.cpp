/*
 * Tests the functions that turn LSP JSON into the editor's own values: locations, hover text,
 * completions, signature help, workspace edits, text edits applied to a string, diagnostics and
 * their mapping to Problem, document symbols, and the merge of server symbols with built-in ones.
 * Each row is JSON text that the json helper parses and hands to one function, and the test
 * reduces the output to strings or fields that QCOMPARE checks. Lines and characters in the JSON
 * are 0-based, while the diagnostic, problem and symbol fields checked are 1-based, as the
 * expected numbers show.
 */
#include "core/lsp/LspProtocol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

class tst_LspProtocol : public QObject
{
    Q_OBJECT

private slots:
    void locations_data();
    void locations();
    void hoverText_data();
    void hoverText();
    void completions_data();
    void completions();
    void signature_data();
    void signature();
    void workspaceEdit_data();
    void workspaceEdit();
    void applyEdits_data();
    void applyEdits();
    void diagnostics();
    void diagnosticAsProblem_data();
    void diagnosticAsProblem();
    void documentSymbols_data();
    void documentSymbols();
    void mergedWithBuiltIn();
};

namespace {

// Wraps the text in brackets so that a top-level null, string or array reaches QJsonDocument
// inside an array, then takes the first element back; invalid text gives an empty array, whose
// at(0) is an undefined value.
QJsonValue json(const char *text)
{
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("[") + text + "]");
    return document.array().at(0);
}

} // namespace

void tst_LspProtocol::locations_data()
{
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<QStringList>("described");

    const char *range = R"({"start":{"line":2,"character":4},"end":{"line":2,"character":9}})";
    QTest::newRow("one location") << QByteArray(R"({"uri":"file:///w/a.js","range":)") + range + "}"
                                  << QStringList{"/w/a.js 2:4"};
    // The untitled: entry is dropped and only the file: uri comes back, with %20 decoded to a
    // space in the path.
    QTest::newRow("list with a non-file uri")
        << QByteArray(R"([{"uri":"untitled:1","range":)") + range + R"(},{"uri":"file:///w/b%20c.js","range":)" + range + "}]"
        << QStringList{"/w/b c.js 2:4"};
    QTest::newRow("location link: the name")
        << QByteArray(R"([{"targetUri":"file:///w/a.js","targetRange":{"start":{"line":0,"character":0},"end":{"line":9,"character":0}},"targetSelectionRange":)")
               + range + "}]"
        << QStringList{"/w/a.js 2:4"};
    QTest::newRow("null") << QByteArray("null") << QStringList{};
}

void tst_LspProtocol::locations()
{
    QFETCH(QByteArray, result);
    QFETCH(QStringList, described);
    QStringList got;
    for (const LspLocation &location : lspLocations(json(result)))
        got << QStringLiteral("%1 %2:%3").arg(location.path).arg(location.range.start.line).arg(location.range.start.character);
    QCOMPARE(got, described);
}

void tst_LspProtocol::hoverText_data()
{
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<QString>("text");

    // The fence markers and language tag are removed, leaving only the code line.
    QTest::newRow("markup content") << QByteArray(R"({"contents":{"kind":"markdown","value":"```typescript\nfunction f(): void\n```"}})")
                                    << "function f(): void";
    // Marked strings are joined with a blank line between them.
    QTest::newRow("marked strings") << QByteArray(R"({"contents":[{"language":"php","value":"<?php $a"},"the doc"]})")
                                    << "<?php $a\n\nthe doc";
    QTest::newRow("plain string") << QByteArray(R"({"contents":"text"})") << "text";
    QTest::newRow("null") << QByteArray("null") << "";
}

void tst_LspProtocol::hoverText()
{
    QFETCH(QByteArray, result);
    QFETCH(QString, text);
    QCOMPARE(lspHoverText(json(result)), text);
}

void tst_LspProtocol::completions_data()
{
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<QStringList>("inserts");

    QTest::newRow("list with text edit")
        << QByteArray(R"({"isIncomplete":false,"items":[{"label":"div","textEdit":{"range":{"start":{"line":0,"character":1},"end":{"line":0,"character":2}},"newText":"div"}},{"label":"color","insertText":"color: "}]})")
        << QStringList{"div", "color: "};
    // An item with an empty label yields nothing, and without insertText or textEdit the label
    // itself is inserted.
    QTest::newRow("array, label only") << QByteArray(R"([{"label":"push"},{"label":""}])") << QStringList{"push"};
    QTest::newRow("null") << QByteArray("null") << QStringList{};
}

void tst_LspProtocol::completions()
{
    QFETCH(QByteArray, result);
    QFETCH(QStringList, inserts);
    QStringList got;
    for (const LspCompletion &completion : lspCompletions(json(result)))
        got << completion.insert;
    QCOMPARE(got, inserts);
}

void tst_LspProtocol::signature_data()
{
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("parameter");

    QTest::newRow("parameter by name") << QByteArray(R"j({"signatures":[{"label":"f(a, b)","parameters":[{"label":"a"},{"label":"b"}]}],"activeSignature":0,"activeParameter":1})j")
                                       << "f(a, b)" << "b";
    // The top-level activeParameter 5 is past the list, and the signature's own 0 is used; the
    // offsets [2,11] pick characters 2 to 10 of g(x: number), which are x: number.
    QTest::newRow("parameter by offsets, signature's own")
        << QByteArray(R"j({"signatures":[{"label":"g()"},{"label":"g(x: number)","parameters":[{"label":[2,11]}],"activeParameter":0}],"activeSignature":1,"activeParameter":5})j")
        << "g(x: number)" << "x: number";
    // With no parameters the expected parameterStart is negative, which the test compares as an
    // empty string.
    QTest::newRow("no parameter") << QByteArray(R"j({"signatures":[{"label":"h()"}]})j") << "h()" << "";
    QTest::newRow("null") << QByteArray("null") << "" << "";
}

void tst_LspProtocol::signature()
{
    QFETCH(QByteArray, result);
    QFETCH(QString, label);
    QFETCH(QString, parameter);
    const LspSignature got = lspSignature(json(result));
    QCOMPARE(got.label, label);
    QCOMPARE(got.parameterStart < 0 ? QString() : got.label.mid(got.parameterStart, got.parameterLength), parameter);
}

void tst_LspProtocol::workspaceEdit_data()
{
    QTest::addColumn<QByteArray>("edit");
    QTest::addColumn<QStringList>("files");

    const char *edit = R"([{"range":{"start":{"line":0,"character":0},"end":{"line":0,"character":1}},"newText":"x"}])";
    QTest::newRow("changes") << QByteArray(R"({"changes":{"file:///w/a.js":)") + edit + R"(,"file:///w/b.js":)" + edit + "}}"
                             << QStringList{"/w/a.js 1", "/w/b.js 1"};
    // The create operation has no edits and is left out; the versioned document's one edit is
    // kept.
    QTest::newRow("document changes")
        << QByteArray(R"({"documentChanges":[{"textDocument":{"uri":"file:///w/a.php","version":3},"edits":)") + edit
               + R"(},{"kind":"create","uri":"file:///w/new.php"}]})"
        << QStringList{"/w/a.php 1"};
}

void tst_LspProtocol::workspaceEdit()
{
    QFETCH(QByteArray, edit);
    QFETCH(QStringList, files);
    const auto got = lspWorkspaceEdit(json(edit));
    QStringList described;
    for (auto it = got.begin(); it != got.end(); ++it)
        described << QStringLiteral("%1 %2").arg(it.key()).arg(it.value().size());
    // Sorting makes the compare independent of the order in which the result yields its paths.
    described.sort();
    QCOMPARE(described, files);
}

void tst_LspProtocol::applyEdits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("edits");
    QTest::addColumn<QString>("result");

    // Ranges count in the text before any edit, in whatever order they come.
    QTest::newRow("two lines, out of order")
        << "let a = 1;\r\nf(a);\r\n"
        << QByteArray(R"([{"range":{"start":{"line":1,"character":2},"end":{"line":1,"character":3}},"newText":"count"},
                          {"range":{"start":{"line":0,"character":4},"end":{"line":0,"character":5}},"newText":"count"}])")
        << "let count = 1;\r\nf(count);\r\n";
    // Two inserts at character 1 go in the order given, so 1 comes before 2.
    QTest::newRow("inserts at one place keep order")
        << "ab"
        << QByteArray(R"([{"range":{"start":{"line":0,"character":1},"end":{"line":0,"character":1}},"newText":"1"},
                          {"range":{"start":{"line":0,"character":1},"end":{"line":0,"character":1}},"newText":"2"}])")
        << "a12b";
    QTest::newRow("format across lone CR")
        << "a{\rb}"
        << QByteArray(R"([{"range":{"start":{"line":0,"character":2},"end":{"line":1,"character":0}},"newText":"\n  "}])")
        << "a{\n  b}";
}

void tst_LspProtocol::applyEdits()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, edits);
    QFETCH(QString, result);
    QCOMPARE(lspApplyEdits(text, lspTextEdits(json(edits))), result);
}

void tst_LspProtocol::diagnostics()
{
    const QList<LspDiagnostic> got = lspDiagnostics(json(R"({"uri":"file:///w/a.css","diagnostics":[
        {"range":{"start":{"line":3,"character":0},"end":{"line":3,"character":4}},"severity":2,"message":"Unknown property","source":"css"},
        {"range":{"start":{"line":0,"character":7},"end":{"line":0,"character":8}},"message":"no severity"}]})"));
    QCOMPARE(got.size(), 2);
    QCOMPARE(got.at(0).path, QStringLiteral("/w/a.css"));
    QCOMPARE(got.at(0).line, 4);
    QCOMPARE(got.at(0).column, 1);
    QCOMPARE(got.at(0).severity, QStringLiteral("warning"));
    QCOMPARE(got.at(0).source, QStringLiteral("css"));
    // A diagnostic without severity is read as an error.
    QCOMPARE(got.at(1).severity, QStringLiteral("error"));
    QCOMPARE(got.at(1).column, 8);
}

void tst_LspProtocol::diagnosticAsProblem_data()
{
    QTest::addColumn<QByteArray>("diagnostic");
    QTest::addColumn<int>("severity");
    QTest::addColumn<QString>("source");

    QTest::newRow("error") << QByteArray(R"("severity":1,"source":"css")") << int(Problem::Error) << "css";
    QTest::newRow("warning") << QByteArray(R"("severity":2,"source":"css")") << int(Problem::Warning) << "css";
    QTest::newRow("information") << QByteArray(R"("severity":3,"source":"css")") << int(Problem::Info) << "css";
    // LSP severities 3 and 4 both map to Problem::Info.
    QTest::newRow("hint") << QByteArray(R"("severity":4,"source":"css")") << int(Problem::Info) << "css";
    // Without a source, the language name passed to lspProblem, CSS, is used.
    QTest::newRow("no source: the language") << QByteArray(R"("severity":1)") << int(Problem::Error) << "CSS";
}

void tst_LspProtocol::diagnosticAsProblem()
{
    QFETCH(QByteArray, diagnostic);
    QFETCH(int, severity);
    QFETCH(QString, source);
    // The row's fields are spliced in after message, so rows differ only in severity and source.
    const QByteArray params = R"({"uri":"file:///w/a.css","diagnostics":[
        {"range":{"start":{"line":2,"character":5},"end":{"line":2,"character":6}},"message":"m",)" + diagnostic + "}]}";
    const QList<LspDiagnostic> got = lspDiagnostics(json(params.constData()));
    QCOMPARE(got.size(), 1);
    const Problem problem = lspProblem(got.at(0), QStringLiteral("/w/a.css"), QStringLiteral("CSS"));
    QCOMPARE(int(problem.severity), severity);
    QCOMPARE(problem.source, source);
    QCOMPARE(problem.file, QStringLiteral("/w/a.css"));
    QCOMPARE(problem.line, 3);
    QCOMPARE(problem.column, 6);
    QCOMPARE(problem.message, QStringLiteral("m"));
}

void tst_LspProtocol::documentSymbols_data()
{
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<QStringList>("described");

    // Positions count in "ab\r\nclass Cart { add() {} }".
    QTest::newRow("nested document symbols")
        << QByteArray(R"j([{"name":"Cart","kind":5,"range":{"start":{"line":1,"character":0},"end":{"line":1,"character":24}},
            "selectionRange":{"start":{"line":1,"character":6},"end":{"line":1,"character":10}},
            "children":[{"name":"add","kind":6,"range":{"start":{"line":1,"character":13},"end":{"line":1,"character":21}},
                         "selectionRange":{"start":{"line":1,"character":13},"end":{"line":1,"character":16}}},
                        {"name":"n","kind":7,"range":{"start":{"line":1,"character":0},"end":{"line":1,"character":1}},
                         "selectionRange":{"start":{"line":1,"character":0},"end":{"line":1,"character":1}}}]}])j")
        << QStringList{"Cart 2 10", "Cart.add 2 17"};
    // The name is qualified with containerName, and the entry x, kind 13, does not appear in the
    // result.
    QTest::newRow("symbol information")
        << QByteArray(R"j([{"name":"add","kind":6,"containerName":"Cart","location":{"uri":"file:///w/a.js",
            "range":{"start":{"line":1,"character":13},"end":{"line":1,"character":16}}}},
            {"name":"x","kind":13,"location":{"uri":"file:///w/a.js","range":{"start":{"line":0,"character":0},"end":{"line":0,"character":1}}}}])j")
        << QStringList{"Cart.add 2 17"};
    QTest::newRow("null") << QByteArray("null") << QStringList{};
}

void tst_LspProtocol::documentSymbols()
{
    QFETCH(QByteArray, result);
    QFETCH(QStringList, described);
    QStringList got;
    // For Cart the expected line is 1 plus one, and the position is character 6 plus the 4 units
    // of ab CR LF, giving 10; the child n, kind 7, is not listed.
    for (const DocumentSymbol &symbol : lspDocumentSymbols(json(result), LspText(QStringLiteral("ab\r\nclass Cart { add() {} }"))))
        got << QStringLiteral("%1 %2 %3").arg(symbol.name).arg(symbol.line).arg(symbol.position);
    QCOMPARE(got, described);
}

void tst_LspProtocol::mergedWithBuiltIn()
{
    const QList<DocumentSymbol> builtIn{{SymbolKind::Class, QStringLiteral("Cart"), 2, 10, 0},
                                        {SymbolKind::Function, QStringLiteral("last"), 9, 90, 0}};
    const QList<DocumentSymbol> server{{SymbolKind::Class, QStringLiteral("Cart"), 2, 10, 0},
                                       {SymbolKind::Method, QStringLiteral("Cart.add"), 2, 17, 0}};
    QStringList names;
    for (const DocumentSymbol &symbol : mergedSymbols(builtIn, server))
        names << symbol.name;
    // The expected order, Cart, Cart.add, last, follows ascending line and position: 10, 17, 90.
    QCOMPARE(names, (QStringList{"Cart", "Cart.add", "last"}));
}

QTEST_GUILESS_MAIN(tst_LspProtocol)
#include "tst_lspprotocol.moc"
