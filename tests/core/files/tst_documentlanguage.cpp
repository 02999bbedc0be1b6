/*
 * Checks that languageFor, isXmlDocument and documentKind classify each document alike from its
 * path and the start of its text. Each row gives a path, a starting text, the language that
 * colours it and the kind it converts as. isXmlDocument must be true for exactly the rows whose
 * language is Xml. The extension is matched without regard to letter case and decides before the
 * content does. A starting XML declaration makes a document XML only when the name is unknown or
 * empty. An explicit kind mode overrides the automatic rule, though a .mjs name still yields a
 * module under JavaScript.
 */
#include "core/convert/DocumentKind.h"
#include "core/files/DocumentLanguage.h"
#include "core/files/TextEncoding.h"

#include <QtTest>

// One rule says what a document is: the editor colours it, saves it (an XML
// declaration or an HTML meta names its encoding) and converts it as the
// same thing.
class tst_DocumentLanguage : public QObject
{
    Q_OBJECT

private slots:
    void oneRuleForColouringSavingAndConverting_data();
    void oneRuleForColouringSavingAndConverting();
    void explicitKindOverridesTheRule();
};

void tst_DocumentLanguage::oneRuleForColouringSavingAndConverting_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("start");
    QTest::addColumn<DocumentLanguage>("language");
    QTest::addColumn<DocumentKind>("kind");

    const QString page = QStringLiteral("<html>");
    const QString declaration = QStringLiteral("<?xml version=\"1.0\"?>");
    QTest::newRow("html") << "a.html" << page << DocumentLanguage::Html << DocumentKind::HTML;
    QTest::newRow("HTM upper case") << "A.HTM" << page << DocumentLanguage::Html << DocumentKind::HTML;
    QTest::newRow("php") << "a.php" << page << DocumentLanguage::Html << DocumentKind::HTML;
    QTest::newRow("shtml") << "a.shtml" << page << DocumentLanguage::Html << DocumentKind::HTML;
    // The .html extension outranks the XML declaration at the start.
    QTest::newRow("html starting as xml stays html") << "a.html" << declaration << DocumentLanguage::Html
                                                     << DocumentKind::HTML;
    QTest::newRow("xml") << "a.xml" << page << DocumentLanguage::Xml << DocumentKind::XML;
    QTest::newRow("xhtml") << "a.xhtml" << page << DocumentLanguage::Xml << DocumentKind::XML;
    QTest::newRow("xul") << "a.xul" << page << DocumentLanguage::Xml << DocumentKind::XML;
    QTest::newRow("Qt Designer ui") << "form.ui" << page << DocumentLanguage::Xml << DocumentKind::XML;
    QTest::newRow("svg") << "a.svg" << page << DocumentLanguage::Xml << DocumentKind::XML;
    // With an unrecognised extension, the declaration decides.
    QTest::newRow("unknown name starting as xml") << "feed.config" << declaration << DocumentLanguage::Xml
                                                  << DocumentKind::XML;
    QTest::newRow("Untitled starting as xml") << "" << declaration << DocumentLanguage::Xml << DocumentKind::XML;
    // Plain text for colouring still converts as HTML, as do CSS and untitled documents that don't
    // start as XML.
    QTest::newRow("unknown name") << "notes.txt" << page << DocumentLanguage::PlainText << DocumentKind::HTML;
    QTest::newRow("Untitled") << "" << page << DocumentLanguage::PlainText << DocumentKind::HTML;
    QTest::newRow("css") << "a.css" << page << DocumentLanguage::Css << DocumentKind::HTML;
    QTest::newRow("js") << "a.js" << page << DocumentLanguage::JavaScript << DocumentKind::JavaScript;
    QTest::newRow("cjs") << "a.cjs" << page << DocumentLanguage::JavaScript << DocumentKind::JavaScript;
    QTest::newRow("json") << "a.json" << page << DocumentLanguage::JavaScript << DocumentKind::JavaScript;
    // .mjs is the only extension in these rows that converts as a module; .js, .cjs and .json
    // convert as plain JavaScript.
    QTest::newRow("mjs") << "a.mjs" << page << DocumentLanguage::JavaScript << DocumentKind::JavaScriptModule;
}

void tst_DocumentLanguage::oneRuleForColouringSavingAndConverting()
{
    QFETCH(QString, path);
    QFETCH(QString, start);
    QFETCH(DocumentLanguage, language);
    QFETCH(DocumentKind, kind);
    QCOMPARE(languageFor(path, start), language);
    QCOMPARE(isXmlDocument(path, start), language == DocumentLanguage::Xml);
    // Auto mode must give the kind that matches the language chosen by languageFor for the same
    // path and start.
    QCOMPARE(documentKind(DocumentKindMode::Auto, path, start), kind);
}

void tst_DocumentLanguage::explicitKindOverridesTheRule()
{
    QCOMPARE(documentKind(DocumentKindMode::HTML, QStringLiteral("a.xml")), DocumentKind::HTML);
    QCOMPARE(documentKind(DocumentKindMode::XML, QStringLiteral("a.html")), DocumentKind::XML);
    QCOMPARE(documentKind(DocumentKindMode::JavaScript, QStringLiteral("a.html")), DocumentKind::JavaScript);
    // Even with JavaScript asked for, an .mjs name yields a module, so the explicit mode chooses
    // the family but not the module form.
    QCOMPARE(documentKind(DocumentKindMode::JavaScript, QStringLiteral("a.mjs")), DocumentKind::JavaScriptModule);
}

QTEST_GUILESS_MAIN(tst_DocumentLanguage)
#include "tst_documentlanguage.moc"
