/*
 * Collects every distinct script from the corpus pages, plus each standalone corpus script file,
 * and pairs its text with the same text after JavaScript comment removal. Each pair is written to
 * a temporary directory as two files, and all of the files go to one node script,
 * acorn-same-ast.js. That script answers with a JSON object holding failures, compared and
 * skipped. Each failing file name leads back to its pair through the number in its name. Pages are
 * split into scripts before and after conversion, so both lists must line up index by index.
 */
#include "core/convert/HtmlTokenizer.h"
#include "core/convert/MarkupPass.h"
#include "DocCorpus.h"
#include "support/TestFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

// JavaScript comment removal against a real JavaScript parser, acorn
// (Debian's node-acorn): for every script of the documentation corpus,
// inline or in its own file, the program acorn reads must be the same
// before and after the comments went.

namespace {

// A fresh options set on every call, with RemoveJsComments switched on over the defaults.
ConversionOptions jsComments()
{
    ConversionOptions options;
    options.RemoveJsComments = true;
    return options;
}

// The content of each script element, in order.
QStringList scripts(const QString &page)
{
    QStringList list;
    HtmlTokenizer tokenizer(page);
    Token token;
    while (tokenizer.next(token)) {
        // Only raw-text tokens named script, compared case-insensitively, are kept; other raw-text
        // elements are skipped.
        if (token.kind == TokenKind::RawText && equalsIgnoringAsciiCase(token.name.in(page), "script"))
            list << token.span.in(page).toString();
    }
    return list;
}

} // namespace

class TestJsCommentsAcorn : public QObject
{
    Q_OBJECT

private slots:
    void sameProgramWithoutComments();
};

void TestJsCommentsAcorn::sameProgramWithoutComments()
{
    const QString node = nodeProgram();
    QVERIFY2(!node.isEmpty(), "node is missing: scripts/install-deps.sh installs nodejs");
    QVERIFY2(QFile::exists(QStringLiteral("/usr/share/nodejs/acorn/package.json")),
             "acorn is missing: scripts/install-deps.sh installs node-acorn");
    const QList<CorpusPage> pages = documentationPages(std::numeric_limits<qint64>::max());
    QVERIFY2(!pages.isEmpty(), qPrintable(kCorpusMissing));

    // Pairs of (before, after); pages share scripts, which count once.
    struct Pair
    {
        QString before, after;
        // Set only for standalone files that documentKind marks as JavaScriptModule; inline
        // scripts keep false and are written as .js.
        bool module = false;
    };
    QList<Pair> pairs;
    QSet<QString> seen;
    for (const CorpusPage &page : pages) {
        const QStringList before = scripts(page.text);
        const QStringList after = scripts(applyMarkupOptions(page.text, jsComments(), DocumentKind::HTML).text);
        // Comment removal must keep every script element, or before[i] and after[i] would pair
        // different scripts.
        QCOMPARE(after.size(), before.size());
        for (qsizetype i = 0; i < before.size(); ++i) {
            // Scripts are keyed by their exact before text, so a script shared by many pages is
            // parsed once, with the after text of the first page that had it.
            if (!seen.contains(before[i])) {
                seen.insert(before[i]);
                pairs.append({before[i], after[i]});
            }
        }
    }
    for (const QString &file : kCorpusScripts) {
        QVERIFY2(QFile::exists(file), qPrintable(kCorpusMissing + QStringLiteral(" (") + file + u')'));
        // CR LF is folded to LF before either side is built, so both texts of the pair share the
        // same line ends.
        const QString source = QString::fromUtf8(fileBytes(file)).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        const DocumentKind kind = documentKind(DocumentKindMode::Auto, file);
        pairs.append({source, applyMarkupOptions(source, jsComments(), kind).text, kind == DocumentKind::JavaScriptModule});
    }

    QTemporaryDir dir;
    QStringList files;
    qsizetype changed = 0;
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        // The suffix is the only way the module flag reaches the node script, which gets nothing
        // but paths.
        const QString suffix = pairs[i].module ? QStringLiteral(".mjs") : QStringLiteral(".js");
        // Pair 7 becomes 7.before.js and 7.after.js, so the base name of a failing path, cut at
        // its first dot, reads back as 7.
        files << writeFile(dir.filePath(QStringLiteral("%1.before").arg(i) + suffix), pairs[i].before.toUtf8())
              << writeFile(dir.filePath(QStringLiteral("%1.after").arg(i) + suffix), pairs[i].after.toUtf8());
        // Counts the scripts that lost at least one comment.
        if (pairs[i].before != pairs[i].after)
            ++changed;
    }
    QProcess acorn;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("NODE_PATH"), QStringLiteral("/usr/share/nodejs"));
    acorn.setProcessEnvironment(environment);
    acorn.start(node, QStringList{QStringLiteral(QUILLET_CONVERT_TESTS "/acorn-same-ast.js")} + files);
    // Two minutes for the whole corpus in one run; a timeout fails the test instead of hanging it.
    QVERIFY(acorn.waitForFinished(120000));
    QVERIFY2(acorn.exitCode() == 0, acorn.readAllStandardError().constData());
    const QJsonObject result = QJsonDocument::fromJson(acorn.readAllStandardOutput()).object();

    QStringList failures;
    for (const QJsonValue &file : result[u"failures"].toArray()) {
        // For a path such as dir/7.after.mjs, baseName gives 7, the index into pairs.
        const qsizetype i = QFileInfo(file.toString()).baseName().toLongLong();
        failures << QStringLiteral("script %1:\n--- before\n%2\n--- after\n%3")
                        .arg(i)
                        .arg(pairs[i].before.left(600), pairs[i].after.left(600));
    }
    qInfo("%lld scripts, %lld with comments removed; acorn compared %d and could not read %d",
          qlonglong(pairs.size()), qlonglong(changed), result[u"compared"].toInt(), result[u"skipped"].toInt());
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    // At least three scripts must have changed, and acorn must have compared at least as many
    // pairs as changed, so scripts it skipped cannot let the test pass unchecked.
    QVERIFY(changed >= 3 && result[u"compared"].toInt() >= changed);
}

QTEST_GUILESS_MAIN(TestJsCommentsAcorn)
#include "tst_jscommentsacorn.moc"
