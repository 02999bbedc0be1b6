#include "core/convert/HtmlTokenizer.h"
#include "DocCorpus.h"
#include "support/TestFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The tokenizer against a real HTML5 parser, parse5 (Debian's node-parse5),
// on real pages nobody here wrote: Debian's HTML documentation of Apache and
// Git. Every start tag, attribute, end tag, comment and doctype parse5 puts
// into its tree must be one of the tokenizer's, at the same place. The
// differences allowed are the ones the tokenizer makes on purpose:
// - "<?…" is a PHP island, not a bogus comment ending at the first ">";
// - the tree builder drops tags (a second <body>, a stray </i>), so the
//   tokenizer may have tags parse5 does not, and it turns </br> and </p>
//   into elements, which stay end tags here.

namespace {

struct Tokens
{
    QHash<qsizetype, Token> startTags; // by start
    QHash<qsizetype, qsizetype> endTags, comments, islands, declarations;
};

Tokens tokensOf(const QString &text)
{
    Tokens tokens;
    HtmlTokenizer tokenizer(text);
    Token token;
    while (tokenizer.next(token)) {
        const qsizetype begin = token.span.begin, end = token.span.end;
        switch (token.kind) {
        case TokenKind::StartTag:
            if (token.closed)
                tokens.startTags.insert(begin, token);
            break;
        case TokenKind::EndTag: tokens.endTags.insert(begin, end); break;
        case TokenKind::Comment: tokens.comments.insert(begin, end); break;
        case TokenKind::Declaration: tokens.declarations.insert(begin, end); break;
        case TokenKind::Island: tokens.islands.insert(begin, end); break;
        default: break;
        }
    }
    return tokens;
}

QString attributeText(const QString &text, const Attribute &a)
{
    const qsizetype end = a.hasValue ? a.value.end + (a.quote ? 1 : 0) : a.name.end;
    return text.mid(a.name.begin, end - a.name.begin);
}

} // namespace

class TestTokenizerParse5 : public QObject
{
    Q_OBJECT

private slots:
    void sameTagsAttributesAndComments();
};

void TestTokenizerParse5::sameTagsAttributesAndComments()
{
    const QString node = nodeProgram();
    QVERIFY2(!node.isEmpty(), "node is missing: scripts/install-deps.sh installs nodejs");
    QVERIFY2(QFile::exists(QStringLiteral("/usr/share/nodejs/parse5/package.json")),
             "parse5 is missing: scripts/install-deps.sh installs node-parse5");
    const QList<CorpusPage> pages = documentationPages();
    QVERIFY2(!pages.isEmpty(), qPrintable(kCorpusMissing));

    // The pages with LF line ends, as the clean-up tokenizes them.
    QTemporaryDir dir;
    QStringList files;
    for (qsizetype i = 0; i < pages.size(); ++i)
        files << writeFile(dir.filePath(QStringLiteral("%1.html").arg(i)), pages[i].text.toUtf8());
    QProcess parse5;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("NODE_PATH"), QStringLiteral("/usr/share/nodejs"));
    parse5.setProcessEnvironment(environment);
    parse5.start(node, QStringList{QStringLiteral(QUILLET_CONVERT_TESTS "/parse5-tokens.js")} + files);
    QVERIFY(parse5.waitForFinished(120000));
    QVERIFY2(parse5.exitCode() == 0, parse5.readAllStandardError().constData());
    const QList<QByteArray> lines = parse5.readAllStandardOutput().split('\n');

    QStringList problems;
    qsizetype tags = 0, attributes = 0, comments = 0, islands = 0;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const QString &text = pages[i].text;
        const QJsonObject found = QJsonDocument::fromJson(lines.value(i)).object();
        const Tokens ours = tokensOf(text);
        auto problem = [&](const QString &what, qsizetype at) {
            if (problems.size() < 20)
                problems << QStringLiteral("%1 at %2: %3 \"%4\"").arg(pages[i].name).arg(at).arg(what, text.mid(at, 60));
        };
        for (const QJsonValue &value : found[u"startTags"].toArray()) {
            const QJsonArray tag = value.toArray();
            const qsizetype begin = tag[0].toInteger(), end = tag[1].toInteger();
            const QString name = tag[2].toString();
            if (ours.endTags.value(begin) == end && (name == u"br" || name == u"p"))
                continue; // </br> and </p> made elements
            const auto it = ours.startTags.constFind(begin);
            if (it == ours.startTags.cend() || it->span.end != end || !equalsIgnoringAsciiCase(it->name.in(text), name)) {
                problem(QStringLiteral("start tag <%1>").arg(name), begin);
                continue;
            }
            ++tags;
            for (const QJsonValue &attributeValue : tag[3].toArray()) {
                const QJsonArray attribute = attributeValue.toArray();
                const QString expected = text.mid(attribute[1].toInteger(),
                                                  attribute[2].toInteger() - attribute[1].toInteger());
                const bool same = std::any_of(it->attributes.cbegin(), it->attributes.cend(), [&](const Attribute &a) {
                    return a.name.begin == attribute[1].toInteger() && attributeText(text, a) == expected
                           && equalsIgnoringAsciiCase(a.name.in(text), attribute[0].toString());
                });
                if (!same)
                    problem(QStringLiteral("attribute %1").arg(attribute[0].toString()), attribute[1].toInteger());
                ++attributes;
            }
        }
        for (const QJsonValue &value : found[u"endTags"].toArray()) {
            const QJsonArray tag = value.toArray();
            if (ours.endTags.value(tag[0].toInteger(), -1) != tag[1].toInteger())
                problem(QStringLiteral("end tag"), tag[0].toInteger());
        }
        QHash<qsizetype, qsizetype> theirs;
        for (const char16_t *key : {u"comments", u"doctypes"}) {
            for (const QJsonValue &value : found[QStringView(key)].toArray())
                theirs.insert(value.toArray()[0].toInteger(), value.toArray()[1].toInteger());
        }
        for (auto it = theirs.cbegin(); it != theirs.cend(); ++it) {
            if (ours.islands.contains(it.key())) {
                ++islands; // a bogus comment to parse5
                continue;
            }
            if (ours.comments.value(it.key(), -1) != it.value() && ours.declarations.value(it.key(), -1) != it.value())
                problem(QStringLiteral("comment or doctype"), it.key());
            ++comments;
        }
        // parse5 drops no comment, so every one of ours is in its tree.
        for (const QHash<qsizetype, qsizetype> *mine : {&ours.comments, &ours.declarations}) {
            for (auto it = mine->cbegin(); it != mine->cend(); ++it) {
                if (theirs.value(it.key(), -1) != it.value() && text.mid(it.key(), 3) != u"</>")
                    problem(QStringLiteral("comment parse5 does not have"), it.key());
            }
        }
    }
    qInfo("%lld pages, %lld start tags, %lld attributes, %lld comments and doctypes, %lld islands compared",
          qlonglong(pages.size()), qlonglong(tags), qlonglong(attributes), qlonglong(comments), qlonglong(islands));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    QVERIFY(tags > 10000 && comments > 100);
}

QTEST_GUILESS_MAIN(TestTokenizerParse5)
#include "tst_tokenizerparse5.moc"
