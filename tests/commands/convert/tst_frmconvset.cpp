/*
 * Tests the Convert Settings window frmConvSet. It checks its layout, which is given in twips, and
 * how each control maps to ConversionOptions. It checks its life cycle: OK and Esc only hide it
 * and keep its values, while the close box destroys it and brings back the defaults. It checks
 * loading and saving settings files through scripted file dialogs, and converting the active
 * editor. CurrentConversionOptions reads the options from the frame; while no dialog is loaded it
 * gives the defaults without building one. Program::dialog() builds the dialog on demand, while
 * loaded() only reports one that exists. File dialogs are answered from p.ui.fileAnswers, one
 * queued path per dialog, and a dialog with no queued path cancels. Each dialog is recorded in
 * p.ui.fileDialogs, and each message in p.ui.messages.
 */
#include "commands/convert/ConvertCommand.h"
#include "commands/convert/frmConvSet.h"
#include "core/convert/ConversionPipeline.h"
#include "core/convert/SettingsFile.h"
#include "core/files/CodePage.h"
#include "frame/frmMDI.h"
#include "frame/frmNotePad.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "support/TestProgram.h"
#include "textbox/TextBox.h"
#include "ui/Twips.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

struct Program : TestProgram
{
    frmConvSet &dialog() { return ConvertSettingsDialog(frame); }
    // The dialog while it is loaded, shown or hidden.
    frmConvSet *loaded() const { return frame.findChild<frmConvSet *>(); }
};

QString fixture(const QString &name)
{
    return QStringLiteral(QUILLET_TEST_DATA "/convert/") + name;
}

// Group boxes show their title; every other control is read through its "text" property. A control
// without one gives an empty string, as expected for lblFileName.
QString caption(const QWidget *control)
{
    if (auto *box = qobject_cast<const QGroupBox *>(control))
        return box->title();
    return control->property("text").toString();
}

} // namespace

class tst_frmConvSet : public QObject
{
    Q_OBJECT

private slots:
    void window();
    void controls_data();
    void controls();
    void neverOpenedGivesTheDefaults();
    void optionGroupsAreSeparate();
    void untickedBoxCountsWhileOpen();
    void everyControlCountsAtOnce_data();
    void everyControlCountsAtOnce();
    void cssFileStaysOff();
    void loadSetsEveryControl();
    void okHidesAndKeepsTheValues();
    void closeBoxBringsBackTheDefaults();
    void escHidesAndKeepsTheValues();
    void enterInATextBoxPressesNoButton_data();
    void enterInATextBoxPressesNoButton();
    void convertButtonsConvertAndSave();
    void loadSetsTextLabelAndControls();
    void loadKeepsLoneLineFeeds();
    void loadProposesThePreviousFile();
    void cancelledLoadChangesNothing();
    void unreadableFileIsReported();
    void badLineIsReportedAndChangesNothing();
    void saveWritesAndReadsBack();
    void cancelledSaveWritesNothing();
    void unwritableFileIsReported_data();
    void unwritableFileIsReported();
    void convertsTheActiveEditor();
    void noEditorChangesNothing();
};

void tst_frmConvSet::window()
{
    Program p;
    frmConvSet &dialog = p.dialog();
    QVERIFY(dialog.isHidden());
    QCOMPARE(dialog.objectName(), QStringLiteral("frmConvSet"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Tarnwick Quillet Convert Settings - Handle with care!"));
    // Minimum and maximum are both the same twips size converted to pixels, so the window cannot
    // be resized.
    const QSize size(twipsToPixels(5850, &dialog), twipsToPixels(7485, &dialog));
    QCOMPARE(dialog.minimumSize(), size);
    QCOMPARE(dialog.maximumSize(), size);
    const Qt::WindowFlags flags = dialog.windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!dialog.isModal());
    QCOMPARE(dialog.CommonDialog1.Flags, 0);
    // A freshly built dialog holds no settings text until a file is loaded or saved.
    QVERIFY(dialog.mSettingsText.isEmpty());
}

void tst_frmConvSet::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<bool>("checked");

    // Each row gives a control's object name, its parent widget, its caption, its geometry in
    // twips relative to that parent, and whether a button starts checked.
    struct Row
    {
        const char *name;
        const char *container;
        const char16_t *text;
        QRect twips;
        bool checked;
    };
    // Only the five Frame4 boxes, frmOptCRWin and Option1 start checked. None of Frame2's three
    // radio buttons does. Line edits show their defaults: 80, "Generator;" and ".bak".
    const Row rows[] = {
        {"Frame4", "frmConvSet", u"Leerzeichen und Tabulatoren", {120, 120, 2535, 1575}, false},
        {"frmCheckRemoveSpacesBeforeCR", "Frame4", u"Vor Zeilenende entfernen", {120, 240, 2295, 255}, true},
        {"frmCheckRemoveMultipleSpacesInTags", "Frame4", u"Überschüssige in Tags entf.", {120, 480, 2295, 255}, true},
        {"frmCheckRemoveInsertions", "Frame4", u"Einrückungen entfernen", {120, 720, 2055, 255}, true},
        {"frmCheckRemoveAllMultipleSpaces", "Frame4", u"Alle Überschüssigen entf.", {120, 960, 2175, 255}, true},
        {"frmCheckRemoveEmptyLines", "Frame4", u"Alle Leerzeilen entfernen", {120, 1200, 2175, 255}, true},
        {"Frame3", "frmConvSet", u"Zeilenumbruch DOS | Unix", {120, 1800, 2535, 855}, false},
        {"frmOptCRWin", "Frame3", u"DOS/Windows #13#10", {120, 240, 2055, 255}, true},
        {"frmOptCRLinux", "Frame3", u"Unix/Linux #10     ", {120, 480, 2055, 255}, false},
        {"Frame1", "frmConvSet", u"HTML Umlaute äöü ÄÖÜ ß", {120, 2760, 2535, 1095}, false},
        {"Option1", "Frame1", u"Ignorieren", {120, 240, 2295, 255}, true},
        {"frmOptUmlauteToHTML", "Frame1", u"Wandeln in HTML Entities", {120, 480, 2295, 255}, false},
        {"frmOptUmlauteToASCII", "Frame1", u"Wandeln in EBCDIC ASCII", {120, 720, 2295, 255}, false},
        {"Frame5", "frmConvSet", u"Kommentare entfernen ", {120, 3960, 2535, 855}, false},
        {"Check2", "Frame5", u"HTML Kommentare", {120, 240, 1935, 255}, false},
        {"Check6", "Frame5", u"JavaScript Kommentare", {120, 480, 2295, 255}, false},
        {"Frame9", "frmConvSet", u"Sonstiges ", {120, 4920, 2535, 1095}, false},
        {"Check10", "Frame9", u"iso8859-1 einbinden", {120, 240, 2055, 255}, false},
        {"Check11", "Frame9", u"Zeilenumbruch nach", {120, 480, 1815, 255}, false},
        {"Text3", "Frame9", u"80", {360, 720, 495, 285}, false},
        {"Label1", "Frame9", u"Zeichen", {960, 720, 975, 255}, false},
        {"lblFileName", "frmConvSet", u"", {4920, 240, 5895, 255}, false},
        {"Frame8", "frmConvSet", u"MetaTags entfernen ", {2760, 1800, 2895, 855}, false},
        {"Check15", "Frame8", u"Entfernen", {120, 240, 1095, 255}, false},
        {"Text4", "Frame8", u"Generator;", {1260, 240, 1515, 285}, false},
        {"Frame2", "frmConvSet", u"HTML Sonderzeichen", {2760, 2760, 2895, 1095}, false},
        {"Option5", "Frame2", u"Ignorieren", {120, 240, 1575, 255}, false},
        {"Option6", "Frame2", u"Wandeln in HTML Entities", {120, 480, 2175, 255}, false},
        {"Option11", "Frame2", u"Wandeln in EBCDIC ASCII", {120, 720, 2295, 255}, false},
        {"Frame6", "frmConvSet", u"CSS Generierung ", {2760, 3960, 2895, 855}, false},
        {"Check7", "Frame6", u"Font Tags in <td>", {120, 240, 2535, 255}, false},
        {"Check8", "Frame6", u"Statt lokal CSS-Datei erzeugen", {120, 480, 2535, 255}, false},
        {"Frame7", "frmConvSet", u"XHTML Konformität \"HTML 5.0\" ", {2760, 4920, 2895, 1095}, false},
        {"Check1", "Frame7", u"Alle Tags Lowercase wandeln", {120, 240, 2655, 255}, false},
        {"Check3", "Frame7", u"Einfache Tags selbstschließend", {120, 480, 2655, 255}, false},
        {"Check14", "Frame7", u"Attributwerte in \"\" umschließen", {120, 720, 2655, 255}, false},
        {"Frame10", "frmConvSet", u"Backup - Sicherheitskopie anlegen? ", {120, 6120, 5535, 615}, false},
        {"Check4", "Frame10", u"Kopie mit Erweiterung ", {120, 240, 1935, 255}, false},
        {"Text2", "Frame10", u".bak", {2040, 240, 495, 285}, false},
        {"Check9", "Frame10", u"in separates Verzeichnis", {2760, 240, 2535, 255}, false},
        {"Command5", "frmConvSet", u"&OK", {120, 6960, 495, 375}, false},
        {"Command2", "frmConvSet", u"&Convert", {720, 6960, 855, 375}, false},
        {"Command4", "frmConvSet", u"Con&vert && Save", {1680, 6960, 1335, 375}, false},
        {"Command1", "frmConvSet", u"&Load Settings", {3120, 6960, 1215, 375}, false},
        {"Command3", "frmConvSet", u"&Save Settings", {4440, 6960, 1215, 375}, false},
    };
    for (const Row &row : rows) {
        // The control's name doubles as the data tag, so a failure names the control.
        QTest::newRow(row.name) << QString::fromLatin1(row.name) << QString::fromLatin1(row.container)
                                << QString::fromUtf16(row.text) << row.twips << row.checked;
    }
}

void tst_frmConvSet::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, container);
    QFETCH(QString, text);
    QFETCH(QRect, twips);
    QFETCH(bool, checked);

    Program p;
    frmConvSet &dialog = p.dialog();
    const auto matches = dialog.findChildren<QWidget *>(name);
    // The name must be unique in the dialog, so findChild elsewhere cannot pick the wrong widget.
    QCOMPARE(matches.size(), 1);
    QWidget *control = matches.first();
    QCOMPARE(control->parentWidget()->objectName(), container);
    QCOMPARE(caption(control), text);
    QCOMPARE(control->geometry(),
             twipsRect(twips.x(), twips.y(), twips.width(), twips.height(), &dialog));
    // The checked column is checked only for buttons; for frames, labels and line edits it is
    // false and ignored.
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        QCOMPARE(button->isChecked(), checked);
}

void tst_frmConvSet::neverOpenedGivesTheDefaults()
{
    Program p;
    QVERIFY(!p.loaded());
    // With no dialog loaded, the options are the default-constructed ConversionOptions.
    QVERIFY(CurrentConversionOptions(p.frame) == ConversionOptions());
    // Reading the options builds no window.
    QVERIFY(!p.loaded());
}

void tst_frmConvSet::optionGroupsAreSeparate()
{
    Program p;
    frmConvSet &dialog = p.dialog();
    ShowConvertSettings(p.frame);
    // Frame1 holds the umlaut group; choosing in it must leave Frame3's line-end choice alone.
    dialog.frmOptUmlauteToHTML->click();
    QVERIFY(!dialog.Option1->isChecked());
    QVERIFY(!dialog.frmOptUmlauteToASCII->isChecked());
    QVERIFY(dialog.frmOptCRWin->isChecked());
    dialog.frmOptUmlauteToASCII->click();
    QVERIFY(!dialog.frmOptUmlauteToHTML->isChecked());
    QCOMPARE(CurrentConversionOptions(p.frame).Umlaute, UmlauteMode::ToASCII);

    // Frame2's buttons form a group of their own: the special characters.
    dialog.Option6->click();
    QVERIFY(dialog.frmOptUmlauteToASCII->isChecked());
    QCOMPARE(CurrentConversionOptions(p.frame).Sonderzeichen, SonderzeichenMode::ToHTML);
    dialog.Option11->click();
    QVERIFY(!dialog.Option6->isChecked());
    QCOMPARE(CurrentConversionOptions(p.frame).Sonderzeichen, SonderzeichenMode::ToASCII);
    QCOMPARE(CurrentConversionOptions(p.frame).Umlaute, UmlauteMode::ToASCII);

    // Changing the line end in Frame3 must not disturb the umlaut choice made in Frame1.
    dialog.frmOptCRLinux->click();
    QVERIFY(!dialog.frmOptCRWin->isChecked());
    QCOMPARE(CurrentConversionOptions(p.frame).LineEnd, LineEndMode::CRLinux);
    QVERIFY(dialog.frmOptUmlauteToASCII->isChecked());
}

void tst_frmConvSet::untickedBoxCountsWhileOpen()
{
    Program p;
    ShowConvertSettings(p.frame);
    frmConvSet *dialog = p.loaded();
    QVERIFY(dialog && dialog->isVisible());
    dialog->frmCheckRemoveEmptyLines->click();
    // Clicking a box does not close the dialog, so the change is read while it is still open.
    QVERIFY(dialog->isVisible());

    TextBox *text = p.frame.ActiveForm()->Text1;
    text->setText(QStringLiteral("a\r\n\r\n\r\nb"));
    ConvertActiveDocument(p.frame);
    // With empty-line removal off, the blank lines between a and b survive the conversion.
    QCOMPARE(text->Text(), QStringLiteral("a\r\n\r\n\r\nb"));

    dialog->frmCheckRemoveEmptyLines->click();
    ConvertActiveDocument(p.frame);
    // Ticked again, the two empty lines go and a single CRLF joins a and b.
    QCOMPARE(text->Text(), QStringLiteral("a\r\nb"));
}

void tst_frmConvSet::everyControlCountsAtOnce_data()
{
    QTest::addColumn<QString>("control");
    // Each row names one control, the text typed into it if it is a line edit, and the settings
    // line expected to result.
    QTest::addColumn<QString>("typed"); // for line edits; empty: a click
    QTest::addColumn<QString>("setting");

    const struct
    {
        const char *control;
        const char *typed;
        const char *setting;
    } rows[] = {
        {"Check2", "", "RemoveHtmlComments=1"},  {"Check6", "", "RemoveJsComments=1"},
        {"Check10", "", "IncludeCharset=1"},     {"Check11", "", "WrapLines=1"},
        {"Text3", "72", "WrapColumn=72"},        {"Check15", "", "RemoveMetaTags=1"},
        {"Text4", "ProgId; Originator", "MetaTagNames=ProgId; Originator"},
        {"Option5", "", "Sonderzeichen=Ignore"}, {"Option6", "", "Sonderzeichen=ToHTML"},
        {"Option11", "", "Sonderzeichen=ToASCII"}, {"Check7", "", "FontTagsToCss=1"},
        {"Check1", "", "LowercaseTags=1"},       {"Check3", "", "SelfCloseVoidTags=1"},
        {"Check14", "", "QuoteAttributeValues=1"}, {"Check4", "", "Backup=1"},
        {"Text2", ".orig", "BackupExt=.orig"},   {"Check9", "", "BackupToFolder=1"},
    };
    for (const auto &row : rows)
        QTest::newRow(row.control) << QString::fromLatin1(row.control) << QString::fromUtf8(row.typed)
                                   << QString::fromUtf8(row.setting);
}

void tst_frmConvSet::everyControlCountsAtOnce()
{
    QFETCH(QString, control);
    QFETCH(QString, typed);
    QFETCH(QString, setting);
    Program p;
    ShowConvertSettings(p.frame);
    frmConvSet *dialog = p.loaded();
    if (typed.isEmpty()) {
        // An empty typed value means the control is a button, and one click changes it.
        dialog->findChild<QAbstractButton *>(control)->click();
    } else {
        auto *box = dialog->findChild<QLineEdit *>(control);
        // Selecting all first makes the typing replace the default text, for example 80 becoming
        // 72 in Text3.
        box->selectAll();
        QTest::keyClicks(box, typed);
    }
    ConversionOptions expected;
    QCOMPARE(applySettingLine(expected, setting), QString());
    // Expected is the defaults plus this one setting. Both sides are compared as serialized
    // settings, so the option changed by the control must be the only difference.
    QCOMPARE(serializeSettings(CurrentConversionOptions(p.frame)), serializeSettings(expected));
}

void tst_frmConvSet::cssFileStaysOff()
{
    Program p;
    frmConvSet &dialog = p.dialog();
    // Check8 stays disabled, and both its tooltip and its accessible description say why.
    QVERIFY(!dialog.Check8->isEnabled());
    QCOMPARE(dialog.Check8->toolTip(), kCssFileUnavailable);
    QCOMPARE(dialog.Check8->accessibleDescription(), kCssFileUnavailable);
    // Clicking a disabled box does nothing, so it stays unchecked.
    dialog.Check8->click();
    QVERIFY(!dialog.Check8->isChecked());
}

void tst_frmConvSet::loadSetsEveryControl()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("all.txt"));
    writeFile(path, "RemoveHtmlComments=1\r\nRemoveJsComments=1\r\nIncludeCharset=1\r\nWrapLines=1\r\n"
                    "WrapColumn=64\r\nRemoveMetaTags=1\r\nMetaTagNames=ProgId;\r\nSonderzeichen=ToASCII\r\n"
                    "FontTagsToCss=1\r\nLowercaseTags=1\r\nSelfCloseVoidTags=1\r\nQuoteAttributeValues=1\r\n"
                    "Backup=1\r\nBackupExt=.old\r\nBackupToFolder=1\r\nBackupFolder=saved\r\nDocumentKind=XML\r\n"
                    "HtmlCommentsKeep=[if\r\n");
    Program p;
    frmConvSet &dialog = p.dialog();
    p.ui.fileAnswers << path;
    // Command1 is Load Settings; it takes the path queued above from the scripted file dialog.
    dialog.Command1->click();
    QVERIFY(p.ui.messages.isEmpty());
    for (QCheckBox *box : {dialog.Check2, dialog.Check6, dialog.Check10, dialog.Check11, dialog.Check15, dialog.Check7,
                           dialog.Check1, dialog.Check3, dialog.Check14, dialog.Check4, dialog.Check9})
        QVERIFY2(box->isChecked(), qPrintable(box->objectName()));
    QVERIFY(dialog.Option11->isChecked());
    QCOMPARE(dialog.Text3->text(), QStringLiteral("64"));
    QCOMPARE(dialog.Text4->text(), QStringLiteral("ProgId;"));
    QCOMPARE(dialog.Text2->text(), QStringLiteral(".old"));
    const SettingsParseResult parsed = parseSettings(decodeWindows1252(fileBytes(path)));
    QVERIFY(parsed.ok);
    // After loading, the options equal a direct parse of the same file read as Windows-1252, so
    // nothing is lost between the file and the controls.
    QVERIFY(CurrentConversionOptions(p.frame) == parsed.options);

    // Ignore again selects "Ignorieren".
    writeFile(path, "Sonderzeichen=Ignore\r\n");
    p.ui.fileAnswers << path;
    dialog.Command1->click();
    // None of Frame2's buttons starts checked, so loading Ignore must check Option5 explicitly
    // while the options return to the defaults.
    QVERIFY(dialog.Option5->isChecked());
    QVERIFY(CurrentConversionOptions(p.frame) == ConversionOptions());
}

void tst_frmConvSet::okHidesAndKeepsTheValues()
{
    Program p;
    ShowConvertSettings(p.frame);
    // QPointer becomes null if the dialog is deleted, so the checks below show whether OK only hid
    // it.
    QPointer<frmConvSet> dialog = p.loaded();
    dialog->frmCheckRemoveInsertions->click();
    dialog->frmOptUmlauteToHTML->click();
    dialog->Check2->click();
    dialog->Text3->setText(QStringLiteral("72"));
    // Command5 is OK; it hides the dialog instead of closing it.
    dialog->Command5->click();
    QVERIFY(dialog->isHidden());

    ShowConvertSettings(p.frame);
    // Showing it again reuses the same object with the values set before.
    QCOMPARE(p.loaded(), dialog.data());
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->frmCheckRemoveInsertions->isChecked());
    QVERIFY(dialog->frmOptUmlauteToHTML->isChecked());
    QVERIFY(dialog->Check2->isChecked());
    QCOMPARE(dialog->Text3->text(), QStringLiteral("72"));
}

void tst_frmConvSet::closeBoxBringsBackTheDefaults()
{
    Program p;
    ShowConvertSettings(p.frame);
    QPointer<frmConvSet> dialog = p.loaded();
    dialog->frmCheckRemoveAllMultipleSpaces->click();
    dialog->frmOptCRLinux->click();
    dialog->Check7->click();
    // Setting the settings text directly shows that closing also throws it away.
    dialog->mSettingsText = QStringLiteral("x\r\n");
    QVERIFY(!(CurrentConversionOptions(p.frame) == ConversionOptions()));

    QVERIFY(dialog->close());
    // The dialog is deleted later, so the test waits until the QPointer clears.
    QTRY_VERIFY(dialog.isNull());
    QVERIFY(!p.loaded());

    // With no dialog loaded, the options are the defaults again, and a new dialog starts from
    // them.
    QVERIFY(CurrentConversionOptions(p.frame) == ConversionOptions());
    ShowConvertSettings(p.frame);
    frmConvSet *fresh = p.loaded();
    QVERIFY(fresh->frmCheckRemoveAllMultipleSpaces->isChecked());
    QVERIFY(fresh->frmOptCRWin->isChecked());
    QVERIFY(!fresh->Check7->isChecked());
    QVERIFY(fresh->mSettingsText.isEmpty());
}

void tst_frmConvSet::escHidesAndKeepsTheValues()
{
    Program p;
    ShowConvertSettings(p.frame);
    QPointer<frmConvSet> dialog = p.loaded();
    dialog->frmOptCRLinux->click();
    dialog->Check7->click();
    const ConversionOptions changed = CurrentConversionOptions(p.frame);
    QVERIFY(!(changed == ConversionOptions()));

    QTest::keyClick(dialog->Text4, Qt::Key_Escape);
    // A dialog closed by Esc would be deleted later.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!dialog.isNull());
    QVERIFY(dialog->isHidden());
    // Esc kept the dialog, so the options read from it are still the changed ones.
    QVERIFY(CurrentConversionOptions(p.frame) == changed);
    ShowConvertSettings(p.frame);
    QCOMPARE(p.loaded(), dialog.data());
    QVERIFY(dialog->frmOptCRLinux->isChecked());
    QVERIFY(dialog->Check7->isChecked());
}

void tst_frmConvSet::enterInATextBoxPressesNoButton_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    // Each control gets a Return row and an Enter row: eight rows in all. Check4 shows that a
    // check box with the focus does not pass Enter to a button either.
    for (const char *name : {"Text2", "Text3", "Text4", "Check4"}) {
        QTest::addRow("Return in %s", name) << QString::fromLatin1(name) << int(Qt::Key_Return);
        QTest::addRow("Enter in %s", name) << QString::fromLatin1(name) << int(Qt::Key_Enter);
    }
}

void tst_frmConvSet::enterInATextBoxPressesNoButton()
{
    QFETCH(QString, control);
    QFETCH(int, key);
    Program p;
    ShowConvertSettings(p.frame);
    frmConvSet *dialog = p.loaded();
    // Text in the editor shows that no conversion ran, since any conversion would trim the
    // surrounding spaces.
    p.editor()->Text1->setText(QStringLiteral("  x  "));
    QSignalSpy convert(dialog, &frmConvSet::convertRequested);
    QSignalSpy convertAndSave(dialog, &frmConvSet::convertAndSaveRequested);
    // Shown with the keyboard, a dialog makes its first button the default,
    // which Qt presses on Enter in any of its controls.
    dialog->Command5->setDefault(true);
    QWidget *box = dialog->findChild<QWidget *>(control);

    // Each key is sent twice, once plain and once from the keypad.
    QTest::keyClick(box, Qt::Key(key));
    QTest::keyClick(box, Qt::Key(key), Qt::KeypadModifier);
    QVERIFY(dialog->isVisible());
    QCOMPARE(convert.count(), 0);
    QCOMPARE(convertAndSave.count(), 0);
    // No file dialog means Load and Save Settings were not pressed either.
    QVERIFY(p.ui.fileDialogs.isEmpty());
    QCOMPARE(p.editor()->Text1->Text(), QStringLiteral("  x  "));

    // A button with the focus still takes Enter.
    QTest::keyClick(dialog->Command2, Qt::Key(key));
    QCOMPARE(convert.count(), 1);
}

void tst_frmConvSet::convertButtonsConvertAndSave()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    Program p;
    ShowConvertSettings(p.frame);
    frmConvSet *dialog = p.loaded();
    QSignalSpy convert(dialog, &frmConvSet::convertRequested);
    frmNotePad *editor = p.frame.ActiveForm();
    // The slot indexes the frame's editor states, where the Modified flag is read after the save.
    const int slot = editor->slot();

    editor->Text1->setText(QStringLiteral("\t<b >x</b>  \r\n\r\n"));
    dialog->Command2->click();
    QCOMPARE(convert.count(), 1);
    QCOMPARE(editor->Text1->Text(), QStringLiteral("<b>x</b> "));
    // Before: tab 1, "<b >" 4, x 1, "</b>" 4, two spaces 2 and two CRLFs 4, making 16. After:
    // "<b>x</b> " is 9.
    QCOMPARE(p.toolbar<QLabel>("frmBytes")->text(), QStringLiteral("Bytes: before 16 | after 9"));
    QVERIFY(p.ui.fileDialogs.isEmpty());

    // The never-saved editor asks for a name, then holds the converted text
    // on disk, in a new document's encoding.
    editor->Text1->setText(QStringLiteral("  Gr\u00fc\u00dfe  \r\n  aus K\u00f6ln\r\n"));
    p.ui.fileAnswers << path;
    dialog->Command4->click();
    // Convert & Save converts without emitting convertRequested, so the count stays at the 1 left
    // by Convert.
    QCOMPARE(convert.count(), 1);
    QCOMPARE(p.ui.fileDialogs.size(), 1);
    QVERIFY(p.ui.fileDialogs[0].save);
    // On disk: the indentation and the final line break are gone, and ü, ß and ö are written as
    // two-byte UTF-8 sequences.
    QCOMPARE(fileBytes(path), QByteArray("Gr\xc3\xbc\xc3\x9f" "e\r\naus K\xc3\xb6ln"));
    QVERIFY(!p.frame.gEditorStates()[slot].Modified);
    QVERIFY(p.ui.messages.isEmpty());
}

void tst_frmConvSet::loadSetsTextLabelAndControls()
{
    Program p;
    frmConvSet &dialog = p.dialog();
    const QString path = fixture(QStringLiteral("tohtml-unix.settings"));
    p.ui.fileAnswers << path;
    dialog.Command1->click();

    QCOMPARE(p.ui.fileDialogs.size(), 1);
    QVERIFY(!p.ui.fileDialogs[0].save);
    // Both the flags and the filter are captured as they were before the dialog ran. The filter
    // uses pipe-separated description|pattern pairs.
    QCOMPARE(p.ui.fileDialogs[0].before.Flags, 4096);
    QCOMPARE(p.ui.fileDialogs[0].before.Filter,
             QStringLiteral("HTML Files (*.htm*)|*.htm*|PHP Files (*.php*)|*.php|"
                            "Text Files (*.txt)|*.txt|All Files (*.*)|*.*"));
    QVERIFY(p.ui.messages.isEmpty());
    // The label shows only the file's name, not its folder.
    QCOMPARE(dialog.lblFileName->text(), QStringLiteral("tohtml-unix.settings"));
    // The settings text keeps the file's contents as decoded from Windows-1252.
    QCOMPARE(dialog.mSettingsText, decodeWindows1252(fileBytes(path)));
    ConversionOptions expected;
    expected.Umlaute = UmlauteMode::ToHTML;
    expected.LineEnd = LineEndMode::CRLinux;
    expected.RemoveEmptyLines = false;
    // The fixture changes three options from the defaults; everything else keeps its default.
    QVERIFY(CurrentConversionOptions(p.frame) == expected);
    QVERIFY(dialog.frmOptUmlauteToHTML->isChecked());
    QVERIFY(dialog.frmOptCRLinux->isChecked());
    QVERIFY(!dialog.frmCheckRemoveEmptyLines->isChecked());
}

void tst_frmConvSet::loadKeepsLoneLineFeeds()
{
    // A LF alone does not end a line of the buffer; the options read it as one.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lf.txt"));
    writeFile(path, "Umlaute=ToASCII\nRemoveInsertions=0");
    Program p;
    frmConvSet &dialog = p.dialog();
    p.ui.fileAnswers << path;
    dialog.Command1->click();
    // The lone LF stays inside the buffer, and a CRLF is added after the last line, which had no
    // line ending.
    QCOMPARE(dialog.mSettingsText, QStringLiteral("Umlaute=ToASCII\nRemoveInsertions=0\r\n"));
    QCOMPARE(CurrentConversionOptions(p.frame).Umlaute, UmlauteMode::ToASCII);
    QCOMPARE(CurrentConversionOptions(p.frame).RemoveInsertions, false);
}

void tst_frmConvSet::loadProposesThePreviousFile()
{
    Program p;
    frmConvSet &dialog = p.dialog();
    const QString path = fixture(QStringLiteral("tohtml-unix.settings"));
    p.ui.fileAnswers << path;
    dialog.Command1->click();
    // Only one path was queued, so this second open finds none and cancels.
    dialog.Command1->click(); // cancelled
    QCOMPARE(p.ui.fileDialogs.size(), 2);
    // The second dialog opens on the file loaded before.
    QCOMPARE(p.ui.fileDialogs[1].before.FileName, path);
    QCOMPARE(dialog.CommonDialog1.FileName, path);
}

void tst_frmConvSet::cancelledLoadChangesNothing()
{
    Program p;
    frmConvSet &dialog = p.dialog();
    p.ui.fileAnswers << fixture(QStringLiteral("tohtml-unix.settings"));
    dialog.Command1->click();
    const QString text = dialog.mSettingsText;
    // After the load, Option1 sets the umlauts back to Ignore, so the cancelled load below must
    // not put the loaded value back.
    dialog.Option1->click();

    dialog.Command1->click(); // the scripted dialog cancels
    QCOMPARE(p.ui.fileDialogs.size(), 2);
    QVERIFY(p.ui.messages.isEmpty());
    QCOMPARE(dialog.lblFileName->text(), QStringLiteral("tohtml-unix.settings"));
    QCOMPARE(dialog.mSettingsText, text);
    QVERIFY(dialog.Option1->isChecked());
}

void tst_frmConvSet::unreadableFileIsReported()
{
    Program p;
    frmConvSet &dialog = p.dialog();
    dialog.mSettingsText = QStringLiteral("before\r\n");
    // The folder does not exist, so reading the file fails.
    const QString path = fixture(QStringLiteral("no-such-folder/settings.txt"));
    p.ui.fileAnswers << path;
    dialog.Command1->click();
    QCOMPARE(p.ui.messages.size(), 1);
    QVERIFY(p.ui.messages[0].prompt.startsWith(
        QStringLiteral("The settings file \"%1\" could not be read: ").arg(path)));
    QCOMPARE(p.ui.messages[0].style, MsgBoxStyle::Exclamation);
    QCOMPARE(dialog.mSettingsText, QStringLiteral("before\r\n"));
    // The label already shows the chosen name even though reading failed; the settings text and
    // options stay as they were.
    QCOMPARE(dialog.lblFileName->text(), QStringLiteral("settings.txt"));
    QVERIFY(CurrentConversionOptions(p.frame) == ConversionOptions());
}

void tst_frmConvSet::badLineIsReportedAndChangesNothing()
{
    Program p;
    frmConvSet &dialog = p.dialog();
    dialog.frmOptCRLinux->click();
    const ConversionOptions before = CurrentConversionOptions(p.frame);
    const QString path = fixture(QStringLiteral("bad-line.settings"));
    p.ui.fileAnswers << path;
    dialog.Command1->click();
    QCOMPARE(p.ui.messages.size(), 1);
    QCOMPARE(p.ui.messages[0].prompt,
             QStringLiteral("The settings file \"%1\" could not be loaded: line 2 (\"Colour=blue\"): "
                            "unknown key \"Colour\"\nNo setting was changed.")
                 .arg(path));
    QVERIFY(CurrentConversionOptions(p.frame) == before);
    // The settings text still holds the file as read, bad line included.
    QCOMPARE(dialog.mSettingsText, QStringLiteral("RemoveEmptyLines=0\r\nColour=blue\r\n"));
}

void tst_frmConvSet::saveWritesAndReadsBack()
{
    QTemporaryDir dir;
    // A name with tags shows as it is, not as markup.
    const QString path = dir.filePath(QStringLiteral("<b>mine &amp; yours.txt"));
    Program p;
    frmConvSet &dialog = p.dialog();
    dialog.frmOptUmlauteToASCII->click();
    dialog.frmCheckRemoveMultipleSpacesInTags->click();
    dialog.frmOptCRLinux->click();
    const ConversionOptions saved = CurrentConversionOptions(p.frame);
    p.ui.fileAnswers << path;
    dialog.Command3->click();

    QVERIFY(p.ui.messages.isEmpty());
    QCOMPARE(p.ui.fileDialogs.size(), 1);
    QVERIFY(p.ui.fileDialogs[0].save);
    QCOMPARE(p.ui.fileDialogs[0].before.Flags, 4096);
    // The accessible name is the file name character for character, so the label does not render
    // it as rich text.
    QCOMPARE(QAccessible::queryAccessibleInterface(dialog.lblFileName)->text(QAccessible::Name),
             QStringLiteral("<b>mine &amp; yours.txt"));
    const QByteArray bytes = fileBytes(path);
    QCOMPARE(bytes, encodeWindows1252(serializeSettings(saved)));
    // The settings text is rebuilt from the written bytes the same way a load would build it.
    QCOMPARE(dialog.mSettingsText, settingsBufferFromBytes(bytes));
    // The folder holds only the saved file, with no temporary file left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("<b>mine &amp; yours.txt")});

    // After the close box, loading the file brings the saved values back.
    dialog.close();
    QTRY_VERIFY(!p.loaded());
    frmConvSet &fresh = p.dialog();
    // A dialog built after the close starts from the defaults, so the reload below is what brings
    // the saved values back.
    QVERIFY(CurrentConversionOptions(p.frame) == ConversionOptions());
    p.ui.fileAnswers << path;
    fresh.Command1->click();
    QVERIFY(p.ui.messages.isEmpty());
    QVERIFY(CurrentConversionOptions(p.frame) == saved);
}

void tst_frmConvSet::cancelledSaveWritesNothing()
{
    Program p;
    frmConvSet &dialog = p.dialog();
    // No path is queued, so the save dialog cancels.
    dialog.Command3->click();
    QCOMPARE(p.ui.fileDialogs.size(), 1);
    QVERIFY(p.ui.messages.isEmpty());
    QVERIFY(dialog.lblFileName->text().isEmpty());
    QVERIFY(dialog.mSettingsText.isEmpty());
}

void tst_frmConvSet::unwritableFileIsReported_data()
{
    QTest::addColumn<QString>("relativePath");
    // One row has a missing parent folder; the other tries to save under a regular file as if it
    // were a folder.
    QTest::newRow("missing folder") << QStringLiteral("missing/settings.txt");
    QTest::newRow("through a regular file") << QStringLiteral("file.txt/settings.txt");
}

void tst_frmConvSet::unwritableFileIsReported()
{
    QFETCH(QString, relativePath);
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("file.txt")), "keep");
    const QString path = dir.filePath(relativePath);
    Program p;
    frmConvSet &dialog = p.dialog();
    // This settings text must survive the failed save unchanged.
    dialog.mSettingsText = QStringLiteral("before\r\n");
    p.ui.fileAnswers << path;
    dialog.Command3->click();
    QCOMPARE(p.ui.messages.size(), 1);
    QVERIFY(p.ui.messages[0].prompt.startsWith(
        QStringLiteral("The settings could not be saved to \"%1\": ").arg(path)));
    QCOMPARE(dialog.mSettingsText, QStringLiteral("before\r\n"));
    QCOMPARE(fileBytes(dir.filePath(QStringLiteral("file.txt"))), QByteArray("keep"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("file.txt")});
}

void tst_frmConvSet::convertsTheActiveEditor()
{
    Program p;
    frmNotePad *editor = p.frame.ActiveForm();
    QVERIFY(editor);
    const int slot = editor->slot();
    QVERIFY(!p.frame.gEditorStates()[slot].Modified);
    const QString input = QStringLiteral("  <p  class = 'x' >\r\n\r\n\t\tHallo   Welt  \r\n\tEnde\r\n\r\n");
    editor->Text1->setText(input);
    // Modified is cleared after setText, so the check below shows that the conversion itself marks
    // the document as changed.
    p.frame.gEditorStates()[slot].Modified = false;

    ConvertActiveDocument(p.frame);
    QCOMPARE(editor->Text1->Text(), QStringLiteral("<p class='x'>\r\nHallo Welt\r\nEnde"));
    // Before: 19 + 4 + 16 + 2 + 5 + 4 = 50 characters. After: "<p class='x'>" 13, CRLF 2, "Hallo
    // Welt" 10, CRLF 2 and "Ende" 4, making 31.
    QCOMPARE(p.toolbar<QLabel>("frmBytes")->text(), QStringLiteral("Bytes: before 50 | after 31"));
    QVERIFY(p.frame.gEditorStates()[slot].Modified);
    // The dialog was never shown, and converting built none.
    QVERIFY(!p.loaded());

    // The same options give the same bytes as `quillet convert`.
    QCOMPARE(encodeWindows1252(convertText(input, ConversionOptions())),
             convertWindows1252(encodeWindows1252(input), ConversionOptions()));
}

void tst_frmConvSet::noEditorChangesNothing()
{
    Program p;
    frmNotePad *editor = p.frame.ActiveForm();
    editor->Text1->setText(QStringLiteral("  x  "));
    ConvertActiveDocument(p.frame);
    // The first conversion trims "  x  " to "x", so the label reads 5 before and 1 after.
    QCOMPARE(p.toolbar<QLabel>("frmBytes")->text(), QStringLiteral("Bytes: before 5 | after 1"));
    // Clearing Modified lets Close go through without a question, so no message is recorded before
    // the check at the end.
    p.frame.gEditorStates()[editor->slot()].Modified = false;
    menuItem(*editor, "mnuFileClose")->trigger();
    QTRY_VERIFY(!p.frame.ActiveForm());

    ConvertActiveDocument(p.frame);
    // With no active editor, the conversion leaves the previous label as it was and shows no
    // message.
    QCOMPARE(p.toolbar<QLabel>("frmBytes")->text(), QStringLiteral("Bytes: before 5 | after 1"));
    QVERIFY(p.ui.messages.isEmpty());
}

QUILLET_GUI_TEST_MAIN(tst_frmConvSet)
#include "tst_frmconvset.moc"
