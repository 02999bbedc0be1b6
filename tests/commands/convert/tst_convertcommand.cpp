/*
 * Drives the Convert! toolbar button and the dialog's "Con&vert && Save" button as a user would.
 * It checks the converted text, the frmBytes label and the files left on disk. For Convert & Save,
 * it checks the backup that goes with each save: a good save, a backup that cannot be made, a save
 * the user declines, and a write that fails on a full disk. Program adds two views of the settings
 * dialog. dialog() always yields one, building it if needed, while loaded() only finds one that
 * exists. Questions are answered through p.ui.msgBoxAnswers, and every message shown is recorded
 * in p.ui.messages.
 */
#include "commands/convert/ConvertCommand.h"
#include "commands/convert/frmConvSet.h"
#include "commands/files/FileCommands.h"
#include "core/convert/SettingsFile.h"
#include "core/files/CodePage.h"
#include "frame/frmMDI.h"
#include "frame/frmNotePad.h"
#include "support/FullDisk.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "support/TestProgram.h"
#include "textbox/TextBox.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

// Convert!, "Con&vert && Save" and its backups, as the user meets them.

namespace {

struct Program : TestProgram
{
    // Gets the settings dialog from the frame, creating it if it is not loaded yet.
    frmConvSet &dialog() { return ConvertSettingsDialog(frame); }
    // Finds the dialog as a child of the frame without building it, so it returns null while none
    // is loaded.
    frmConvSet *loaded() const { return frame.findChild<frmConvSet *>(); }
};

QString fixture(const QString &name)
{
    // Fixture files are read from the convert folder under the QUILLET_TEST_DATA directory.
    return QStringLiteral(QUILLET_TEST_DATA "/convert/") + name;
}

} // namespace

class TestConvertCommand : public QObject
{
    Q_OBJECT

private slots:
    void markupOptionsReachConvert();
    void convertAndSaveBacksUp_data();
    void convertAndSaveBacksUp();
    void declinedSaveKeepsTheOlderBackup_data();
    void declinedSaveKeepsTheOlderBackup();
    void failedSaveTakesItsBackupBack();
    void plainSaveMakesNoBackup();
    void charsetSetsTheEncodingOrLeavesANote();
};

void TestConvertCommand::markupOptionsReachConvert()
{
    // The user's story: three boxes ticked, Convert! pressed.
    const QByteArray bytes = fileBytes(fixture(QStringLiteral("sample.html")));
    Program p;
    ShowConvertSettings(p.frame);
    frmConvSet *dialog = p.loaded();
    // Per the dialog's settings mapping, Check2, Check1 and Check14 are HTML comments, lowercase
    // tags and quoted attribute values, which matches the expected fixture's name.
    dialog->Check2->click();
    dialog->Check1->click();
    dialog->Check14->click();
    TextBox *text = p.frame.ActiveForm()->Text1;
    // The fixture is decoded and re-encoded as Windows-1252, so the comparison below is made byte
    // for byte against the expected file.
    text->setText(decodeWindows1252(bytes));
    p.toolbar<QPushButton>("frmConvertButton")->click();
    QCOMPARE(encodeWindows1252(text->Text()), fileBytes(fixture(QStringLiteral("sample.comments-lower-quotes.expected.html"))));
    QCOMPARE(p.toolbar<QLabel>("frmBytes")->text(), QStringLiteral("Bytes: before 983 | after 890"));
    // PHP inside an attribute value must come through the quoting step unchanged.
    QVERIFY(text->Text().contains(QStringLiteral("<a href=\"<?= $url ?>\" title=\"Start\">")));
}


void TestConvertCommand::convertAndSaveBacksUp_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("extension"); // typed into Text2
    QTest::addColumn<QStringList>("backups"); // empty: the backup fails
    // Each row gives the settings lines, the backup extension and the backups expected relative to
    // the temporary folder. Row 1: Backup=1 with ".bak" makes page.html.bak next to the page.
    QTest::newRow("extension") << QStringLiteral("Backup=1") << QStringLiteral(".bak")
                               << QStringList{QStringLiteral("page.html.bak")};
    // The backup folder old/2024 does not exist yet; the save creates it and keeps the backup
    // under the page's own name.
    QTest::newRow("missing folder is made") << QStringLiteral("BackupToFolder=1\nBackupFolder=old/2024")
                                            << QStringLiteral(".bak") << QStringList{QStringLiteral("old/2024/page.html")};
    // The folder path runs through the regular file plain.txt, so the folder cannot be made and no
    // backup results.
    QTest::newRow("folder path through a file") << QStringLiteral("BackupToFolder=1\nBackupFolder=plain.txt/backup")
                                                << QStringLiteral(".bak") << QStringList();
    // An extension with a slash in it is refused, so again no backup is made and the file is not
    // saved.
    QTest::newRow("refused extension") << QStringLiteral("Backup=1") << QStringLiteral("a/b") << QStringList();
}


void TestConvertCommand::convertAndSaveBacksUp()
{
    QFETCH(QString, settings);
    QFETCH(QString, extension);
    QFETCH(QStringList, backups);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    writeFile(path, "  <p>x</p>  \r\n");
    writeFile(dir.filePath(QStringLiteral("plain.txt")), "keep");
    // Gives the page owner-only permissions, so the check at the end proves the backup copies the
    // page's permissions.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    Program p;
    frmNotePad *editor = windowOf(LoadFileIntoNewEditor(p.frame, path));
    QVERIFY(editor);
    frmConvSet &dialog = p.dialog();
    ConversionOptions options = dialog.options();
    for (const QString &line : settings.split(u'\n'))
        QCOMPARE(applySettingLine(options, line), QString());
    dialog.setOptions(options);
    dialog.Text2->setText(extension);

    dialog.Command4->click();
    // The editor holds the converted text in every row, even when the save is then refused:
    // leading spaces and the final line break are gone, and the trailing spaces become one.
    QCOMPARE(editor->Text1->Text(), QStringLiteral("<p>x</p> "));
    // Empty backups means the backup must fail. Then exactly one message is shown, the page on
    // disk keeps its old bytes, the editor stays modified, and plain.txt is untouched.
    if (backups.isEmpty()) {
        QCOMPARE(p.ui.messages.size(), 1);
        QVERIFY2(p.ui.messages[0].prompt.startsWith(QStringLiteral("No backup of %1 could be made: ").arg(path))
                     && p.ui.messages[0].prompt.contains(QStringLiteral("The file was not saved")),
                 qPrintable(p.ui.messages[0].prompt));
        QCOMPARE(fileBytes(path), QByteArray("  <p>x</p>  \r\n"));
        QVERIFY(p.frame.isModified(*editor));
        QCOMPARE(fileBytes(dir.filePath(QStringLiteral("plain.txt"))), QByteArray("keep"));
        return;
    }
    QVERIFY(p.ui.messages.isEmpty());
    QCOMPARE(fileBytes(path), QByteArray("<p>x</p> "));
    QVERIFY(!p.frame.isModified(*editor));
    for (const QString &backup : backups) {
        QCOMPARE(fileBytes(dir.filePath(backup)), QByteArray("  <p>x</p>  \r\n"));
        // The backup holds the page as it was before conversion, with the same permissions the
        // page has.
        QCOMPARE(QFile::permissions(dir.filePath(backup)), QFile::permissions(path));
    }
}


void TestConvertCommand::declinedSaveKeepsTheOlderBackup_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("changedOnDisk");
    QTest::addColumn<int>("answer");
    // Each row sets the editor text, whether another program rewrites the file before the save,
    // and the answer queued for the one question the save asks.
    QTest::newRow("cancel at the unencodable character") << QStringLiteral("  <p>\u4e2d</p>  ") << false
                                                         << int(MsgBoxResult::Cancel);
    // Here the text is plain, but the file changed on disk, and the user answers No to overwriting
    // it.
    QTest::newRow("no to overwriting another program's change") << QStringLiteral("  <p>x</p>  ") << true
                                                                << int(MsgBoxResult::No);
}

// Every question of the save comes before the backup: a save the user
// declines leaves the older backup as it was.
void TestConvertCommand::declinedSaveKeepsTheOlderBackup()
{
    QFETCH(QString, text);
    QFETCH(bool, changedOnDisk);
    QFETCH(int, answer);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    const QString backup = path + QStringLiteral(".bak");
    writeFile(path, "old page");
    writeFile(backup, "older backup");
    Program p;
    frmNotePad *editor = windowOf(LoadFileIntoNewEditor(p.frame, path));
    QVERIFY(editor);
    editor->Text1->setText(text);
    if (changedOnDisk)
        writeFile(path, "another program's page"); // another size, so another stamp
    frmConvSet &dialog = p.dialog();
    // Check4 turns the backup on and Text2 sets its ".bak" extension, so a backup would overwrite
    // the older one if it were made before the question.
    dialog.Check4->setChecked(true);
    dialog.Text2->setText(QStringLiteral(".bak"));
    // The queued answer is taken by the single message box the save raises.
    p.ui.msgBoxAnswers.enqueue(answer);

    dialog.Command4->click();
    // Exactly one message: the question that was declined, with no backup error after it.
    QCOMPARE(p.ui.messages.size(), 1);
    QCOMPARE(fileBytes(backup), QByteArray("older backup"));
    QCOMPARE(fileBytes(path), changedOnDisk ? QByteArray("another program's page") : QByteArray("old page"));
}


// The backup is made for a write: when the write fails (the disk is too
// small for the converted text), the older backup is back in its place.
void TestConvertCommand::failedSaveTakesItsBackupBack()
{
    QTemporaryDir dir;
    FullDisk disk(dir.filePath(QStringLiteral("disk")));
    // FullDisk returns a reason when it cannot mount the small disk; the test is then skipped with
    // that reason.
    if (const QString why = disk.mount(); !why.isEmpty())
        QSKIP(qPrintable(why));
    const QString path = dir.filePath(QStringLiteral("disk/page.html"));
    const QString backup = path + QStringLiteral(".bak");
    writeFile(path, "old page");
    writeFile(backup, "older backup");
    Program p;
    frmNotePad *editor = windowOf(LoadFileIntoNewEditor(p.frame, path));
    QVERIFY(editor);
    // About 180,000 characters before conversion: 45 per line repeated 4000 times, meant to
    // overflow the small disk.
    editor->Text1->setText(QStringLiteral("<p>a converted page that no longer fits</p>\r\n").repeated(4000));
    frmConvSet &dialog = p.dialog();
    dialog.Check4->setChecked(true);
    dialog.Text2->setText(QStringLiteral(".bak"));

    dialog.Command4->click();
    QCOMPARE(p.ui.messages.size(), 1);
    QVERIFY2(p.ui.messages[0].prompt.startsWith(QStringLiteral("Can't save file ")), qPrintable(p.ui.messages[0].prompt));
    QCOMPARE(fileBytes(path), QByteArray("old page"));
    QCOMPARE(fileBytes(backup), QByteArray("older backup"));
    // The editor stays modified, so the converted text has not been marked as saved.
    QVERIFY(p.frame.isModified(*editor));
}


void TestConvertCommand::plainSaveMakesNoBackup()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    writeFile(path, "old");
    Program p;
    frmNotePad *editor = windowOf(LoadFileIntoNewEditor(p.frame, path));
    // The backup box is ticked, but File › Save is not Convert & Save, so it must make no backup.
    p.dialog().Check4->click();
    editor->Text1->setText(QStringLiteral("new"));
    menuItem(*editor, "mnuFileSave")->trigger();
    QCOMPARE(fileBytes(path), QByteArray("new"));
    // Listing hidden files too shows that the save left nothing else in the folder, neither a
    // backup nor a temporary file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("page.html")});
}


void TestConvertCommand::charsetSetsTheEncodingOrLeavesANote()
{
    Program p;
    // Check10 is the charset option (IncludeCharset).
    p.dialog().Check10->click();
    frmNotePad *editor = p.frame.ActiveForm();
    // The document starts as decided UTF-8, so any change to the encoding can only come from the
    // conversion.
    editor->Encoding = DocumentEncoding{TextEncoding::Utf8, true};

    // A fragment has no place for the declaration: the label says so and
    // the document keeps its encoding.
    editor->Text1->setText(QStringLiteral("<p>\u00e9</p>"));
    ConvertActiveDocument(p.frame);
    QCOMPARE(editor->Text1->Text(), QStringLiteral("<p>\u00e9</p>"));
    QCOMPARE(p.toolbar<QLabel>("frmBytes")->text(),
             QStringLiteral("Bytes: before 8 | after 8 \u2013 No charset was inserted: the text has no <head>, "
                            "<html> or doctype to put it after."));
    QCOMPARE(editor->Encoding.encoding, TextEncoding::Utf8);

    // Once the text declares iso-8859-1, it is saved as what that means.
    editor->Text1->setText(QStringLiteral("<head><meta charset=utf-8>"));
    ConvertActiveDocument(p.frame);
    QCOMPARE(editor->Text1->Text(), QStringLiteral("<head><meta charset=iso-8859-1>"));
    // "utf-8" (5 characters) becomes "iso-8859-1" (10), so 26 grows to 31.
    QCOMPARE(p.toolbar<QLabel>("frmBytes")->text(), QStringLiteral("Bytes: before 26 | after 31"));
    QVERIFY(editor->Encoding.decided);
    // Declaring iso-8859-1 makes the document decided Windows-1252, so it is saved in what the
    // declaration names.
    QCOMPARE(editor->Encoding.encoding, TextEncoding::Windows1252);
}


QUILLET_GUI_TEST_MAIN(TestConvertCommand)
#include "tst_convertcommand.moc"
