/*
 * Checks compareXmlFull against the external xmldiff tool on random trees. generate builds a tree
 * from a seed and serialize writes it out; mutate then edits attributes and leaf text in place,
 * and the result is serialized again. Both documents go to temporary files, and each tool compares
 * them. ourStatements and peerStatements turn each tool's result into a set of one-line
 * statements. explainRenames rewrites xmldiff's renames into a removal plus an addition, and then
 * the two sets must be equal.
 */
#include "core/xmldiff/FullDiff.h"
#include "support/TestFiles.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Debian's xmldiff as an independent check of the full comparison, on small
// generated pairs where the two tools mean the same: the tree keeps its
// shape (every element has its own name), and attributes and text change.
// Each tool's attribute and text differences are written as one statement
// each; every statement of one must be among the other's.

namespace {

// attributes is an ordered list because serialize writes it in order; index 0 is always k, which
// mutate relies on.
struct Element
{
    QString name;
    QList<QPair<QString, QString>> attributes;
    QString text; // leaves only
    QList<Element> children;
};

// counter is shared by reference through the recursion, so names run e1, e2, … and are unique in
// the tree; for example, the root is e1 and its first child e2. Only depths 0 to 2 get children,
// so a tree has at most four levels.
Element generate(QRandomGenerator &random, int &counter, int depth)
{
    Element element;
    element.name = QStringLiteral("e%1").arg(++counter);
    // A fixed attribute that never changes keeps xmldiff's node matching
    // certain; it is passed as its unique attribute.
    element.attributes << qMakePair(QStringLiteral("k"), element.name);
    // Each of a, b and c appears with chance one half, with a value from 0 to 4.
    for (const char *name : {"a", "b", "c"}) {
        if (random.bounded(2))
            element.attributes << qMakePair(QString::fromLatin1(name), QString::number(random.bounded(5)));
    }
    const int children = depth < 3 ? int(random.bounded(4)) : 0;
    for (int i = 0; i < children; ++i)
        element.children << generate(random, counter, depth + 1);
    // Only childless elements get text, so no element has mixed content.
    if (element.children.isEmpty())
        element.text = QStringLiteral("t%1").arg(random.bounded(5));
    return element;
}

void mutate(Element &element, QRandomGenerator &random)
{
    // The loop starts at 1 so k never changes. A roll of 0 appends "x" and a roll of 1 removes the
    // attribute; i-- makes the entry that moved into slot i get its own roll.
    for (int i = 1; i < element.attributes.size(); ++i) {
        const int roll = int(random.bounded(10));
        if (roll == 0)
            element.attributes[i].second += QStringLiteral("x");
        else if (roll == 1)
            element.attributes.removeAt(i--);
    }
    // One element in six gains n; mutate visits each element once and n is none of k, a, b, c, so
    // no name repeats.
    if (random.bounded(6) == 0)
        element.attributes << qMakePair(QStringLiteral("n"), QStringLiteral("v%1").arg(random.bounded(3)));
    if (!element.text.isEmpty() && random.bounded(5) == 0)
        element.text += QStringLiteral("y");
    for (Element &child : element.children)
        mutate(child, random);
}

// No whitespace is written between tags, so the only text nodes are leaf texts; names and values
// are letters and digits and need no escaping.
QByteArray serialize(const Element &element)
{
    QByteArray out = "<" + element.name.toUtf8();
    for (const auto &[name, value] : element.attributes)
        out += " " + name.toUtf8() + "=\"" + value.toUtf8() + "\"";
    out += ">" + element.text.toUtf8();
    for (const Element &child : element.children)
        out += serialize(child);
    return out + "</" + element.name.toUtf8() + ">";
}

// Statements: "attr PATH NAME OLD|- NEW|-" and "text PATH NEW". xmldiff's
// statements carry no old values: those parts are left out on both sides.
QSet<QString> ourStatements(const QList<FullDifference> &differences)
{
    QSet<QString> out;
    for (const FullDifference &d : differences) {
        switch (d.node) {
        case FullDifference::Node::Attribute: {
            // For a removed or changed attribute, path1 ends in the attribute step, as in
            // "/r/e2/@a", and cutting at "/@" leaves "/r/e2"; for an added one, path1 is taken
            // whole.
            const QString element = d.kind == FullDifference::Kind::Added
                                        ? d.path1
                                        : d.path1.left(d.path1.lastIndexOf(QStringLiteral("/@")));
            out << QStringLiteral("attr %1 %2 %3").arg(element, d.name, d.hasNew ? d.newValue : QStringLiteral("-"));
            break;
        }
        case FullDifference::Node::Text:
            // A text path ends in a text step; cutting at the last '/' leaves the element's path.
            out << QStringLiteral("text %1 %2").arg(d.path1.left(d.path1.lastIndexOf(u'/')), d.newValue);
            break;
        default:
            // xmldiff's side never produces an "other" statement, so any element or other node
            // difference makes the sets differ and shows in the failure.
            out << QStringLiteral("other %1 %2 %3").arg(kindText(d.kind), nodeText(d.node), d.path1);
        }
    }
    return out;
}

QSet<QString> peerStatements(const QString &output)
{
    QSet<QString> out;
    // Reads lines of the form "[action, arguments]", capturing the action and the comma-separated
    // rest.
    static const QRegularExpression line(QStringLiteral("^\\[([a-z-]+), (.*)\\]$"));
    for (const QString &text : output.split(u'\n', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = line.match(text);
        if (!match.hasMatch()) {
            // An unreadable line is kept, so it shows up as a difference rather than vanishing.
            out << QStringLiteral("unread ") + text;
            continue;
        }
        const QString action = match.captured(1);
        // Splitting on ", " works because generated names and values hold no commas.
        QStringList parts = match.captured(2).split(QStringLiteral(", "));
        // Every element name is unique, so each step of xmldiff's path carries [1]; removing it
        // lets paths compare with ours.
        parts[0].remove(QStringLiteral("[1]"));
        // Strips the first and last characters, the quotes around a value.
        const auto unquoted = [](QString value) { return value.mid(1, value.size() - 2); };
        if (action == u"update-attribute" || action == u"insert-attribute")
            out << QStringLiteral("attr %1 %2 %3").arg(parts[0], parts[1], unquoted(parts[2]));
        else if (action == u"delete-attribute")
            out << QStringLiteral("attr %1 %2 -").arg(parts[0], parts[1]);
        else if (action == u"update-text")
            out << QStringLiteral("text %1 %2").arg(parts[0], unquoted(parts[1]));
        else if (action == u"rename-attribute")
            out << QStringLiteral("rename %1 %2 %3").arg(parts[0], parts[1], parts[2]);
        else
            out << QStringLiteral("other ") + text;
    }
    return out;
}

// xmldiff names an attribute that kept its value under another name a
// rename; the full comparison reports the removal and the addition.
void explainRenames(QSet<QString> &peer, const QList<FullDifference> &ours)
{
    // The loop runs over a copy because peer is changed inside it.
    const QSet<QString> renames = peer;
    for (const QString &statement : renames) {
        if (!statement.startsWith(QStringLiteral("rename ")))
            continue;
        // For "rename PATH OLD NEW", parts[1] is the path, parts[2] the old name and parts[3] the
        // new one. The rename becomes a removal of OLD and an addition of NEW, with the value our
        // result gives.
        const QStringList parts = statement.split(u' ');
        for (const FullDifference &d : ours) {
            if (d.kind == FullDifference::Kind::Added && d.node == FullDifference::Node::Attribute
                && d.path1 == parts[1] && d.name == parts[3]) {
                peer.remove(statement);
                peer << QStringLiteral("attr %1 %2 -").arg(parts[1], parts[2])
                     << QStringLiteral("attr %1 %2 %3").arg(parts[1], parts[3], d.newValue);
            }
        }
    }
}

} // namespace

class TestFullDiffPeer : public QObject
{
    Q_OBJECT

private slots:
    void agreesWithXmldiff_data()
    {
        QTest::addColumn<quint32>("seed");
        // Twelve fixed seeds, so each row always builds the same pair.
        for (quint32 seed = 1; seed <= 12; ++seed)
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }

    void agreesWithXmldiff()
    {
        QFETCH(quint32, seed);
        const QString peer = QStandardPaths::findExecutable(QStringLiteral("xmldiff"));
        // QFAIL, not a skip, so a run without the tool cannot count as passing.
        if (peer.isEmpty())
            QFAIL("Debian's xmldiff is missing: scripts/install-deps.sh installs it (apt-get install xmldiff)");

        QRandomGenerator random(seed);
        int counter = 0;
        Element root = generate(random, counter, 0);
        // generate named the root e1; mutate changes no names, so both files have root r.
        root.name = QStringLiteral("r");
        const QByteArray before = serialize(root);
        mutate(root, random);
        const QByteArray after = serialize(root);

        QTemporaryDir dir;
        const QString path1 = writeFile(dir.filePath(QStringLiteral("1.xml")), before);
        const QString path2 = writeFile(dir.filePath(QStringLiteral("2.xml")), after);
        // Empty options: no keys and nothing ignored.
        const FullDiffResult ours = compareXmlFull(path1, path2, {});
        QVERIFY(ours.ok);

        QProcess process;
        // --unique-attributes k lets xmldiff match nodes by k, which mutate never changes.
        process.start(peer, {QStringLiteral("--unique-attributes"), QStringLiteral("k"), path1, path2});
        // Waits at most 60 seconds.
        QVERIFY(process.waitForFinished(60'000));
        QCOMPARE(process.exitCode(), 0);
        QSet<QString> theirs = peerStatements(QString::fromUtf8(process.readAllStandardOutput()));
        explainRenames(theirs, ours.differences);

        const QSet<QString> mine = ourStatements(ours.differences);
        // Both set differences are checked, so a failure lists each side's extra statements.
        QCOMPARE(theirs - mine, QSet<QString>());
        QCOMPARE(mine - theirs, QSet<QString>());
        // If the trees differ, at least one statement is needed, so both sides coming out empty
        // cannot pass; the document is printed on failure.
        QVERIFY2(before == after || !mine.isEmpty(), before.constData());
    }
};

QTEST_GUILESS_MAIN(TestFullDiffPeer)
#include "tst_fulldiffpeer.moc"
