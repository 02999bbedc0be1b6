/*
 * Checks that QtUiServices shows its message boxes and open-file dialogs as Qt widgets and reports
 * back what was chosen. MsgBox and ShowOpen run modal dialogs, so each test first queues an answer
 * with answerNext. That answer finds the dialog once its event loop is running, reads what it
 * needs from it, and clicks a button or closes it. The call then returns, and the test compares
 * its result and the fields of CommonDialog.
 */
#include "support/TestMain.h"
#include "ui/QtUiServices.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

namespace {

// Answers the next modal dialog of type T from the event loop it runs.
template<typename T>
void answerNext(std::function<void(T *)> answer)
{
    // A zero-delay timer fires from whatever event loop is running, including the one the modal
    // dialog starts, so the answer must be queued before the call that opens the dialog.
    QTimer::singleShot(0, [answer] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<T *>(widget); dialog && dialog->isVisible()) {
                answer(dialog);
                return;
            }
        }
        // No visible dialog of this type yet, so the search is queued again for the next pass of
        // the loop.
        answerNext<T>(answer);
    });
}

void pressMessageButton(QMessageBox::StandardButton which)
{
    answerNext<QMessageBox>([which](QMessageBox *box) { box->button(which)->click(); });
}

} // namespace

class tst_QtUiServices : public QObject
{
    Q_OBJECT

private slots:
    void messageBoxResults_data();
    void messageBoxResults();
    void messageBoxTitleAndIcon();
    void messageShowsTagsLiterally();
    void cancelledOpenKeepsFileName();
    void chosenFileFillsNameAndTitle();
};

void tst_QtUiServices::messageBoxResults_data()
{
    // The style passed to MsgBox, the button pressed, and the number MsgBox must return for that
    // button.
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("result");
    QTest::newRow("OK") << 0 << int(QMessageBox::Ok) << 1;
    QTest::newRow("Yes") << 51 << int(QMessageBox::Yes) << 6;
    QTest::newRow("No") << 51 << int(QMessageBox::No) << 7;
    QTest::newRow("Cancel") << 51 << int(QMessageBox::Cancel) << 2;
    QTest::newRow("Yes of Yes/No") << 4 << int(QMessageBox::Yes) << 6;
}

void tst_QtUiServices::messageBoxResults()
{
    QFETCH(int, style);
    QFETCH(int, button);
    QFETCH(int, result);
    QtUiServices services;
    pressMessageButton(QMessageBox::StandardButton(button));
    QCOMPARE(services.MsgBox(QStringLiteral("prompt"), style, QStringLiteral("title")), result);
}

void tst_QtUiServices::messageBoxTitleAndIcon()
{
    QtUiServices services;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    answerNext<QMessageBox>([&](QMessageBox *box) {
        title = box->windowTitle();
        icon = box->icon();
        text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    // An empty title must come out as kAppTitle, style 48 as a warning icon, and CRLF as a single
    // line feed.
    services.MsgBox(QStringLiteral("line 1\r\nline 2"), 48, QString());
    QCOMPARE(title, kAppTitle);
    QCOMPARE(icon, QMessageBox::Warning);
    QCOMPARE(text, QStringLiteral("line 1\nline 2"));
}

void tst_QtUiServices::messageShowsTagsLiterally()
{
    // A prompt quoting a replacement: Qt's rich-text guess would show it
    // as `with ""?`, the tags taken for markup.
    const QString prompt = QStringLiteral("Replace 3 matches in 2 files below /site with \"<title>$1 | docs</title>\"?");
    QtUiServices services;
    QString shown;
    answerNext<QMessageBox>([&](QMessageBox *box) {
        // What the label shows, as a screen reader reads it.
        auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        shown = QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
        box->button(QMessageBox::Yes)->click();
    });
    services.MsgBox(prompt, MsgBoxStyle::YesNo + MsgBoxStyle::Question, QString());
    // The label must show the prompt unchanged, including the tags and $1.
    QCOMPARE(shown, prompt);
}

void tst_QtUiServices::cancelledOpenKeepsFileName()
{
    QtUiServices services;
    CommonDialog dialog;
    dialog.FileName = QStringLiteral("kept.txt");
    dialog.Filter = QStringLiteral("XML Files (*.xml)|*.xml|All Files (*.*)|*.*");
    QStringList filters;
    answerNext<QFileDialog>([&](QFileDialog *fd) {
        filters = fd->nameFilters();
        // Rejecting stands for Cancel, and the filters are read before it.
        fd->reject();
    });
    QCOMPARE(services.ShowOpen(dialog), cdlCancel);
    // Cancel leaves the FileName set before the call unchanged, and the two filter pairs give two
    // name filters, with XML first.
    QCOMPARE(dialog.FileName, QStringLiteral("kept.txt"));
    QCOMPARE(filters.size(), 2);
    QVERIFY(filters[0].startsWith(QStringLiteral("XML Files (*.xml)")));
}

void tst_QtUiServices::chosenFileFillsNameAndTitle()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Page.HTM"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QtUiServices services;
    CommonDialog dialog;
    dialog.Filter = QStringLiteral("HTML Files (*.htm*)|*.htm*");
    dialog.Flags = cdlOFNFileMustExist;
    answerNext<QFileDialog>([&](QFileDialog *fd) {
        fd->setDirectory(dir.path());
        fd->selectFile(path);
        // Accepting takes the file selected above, as pressing Open would.
        static_cast<QDialog *>(fd)->accept();
    });
    // Success returns 0, FileName holds the full path, and FileTitle holds just the name with its
    // case kept.
    QCOMPARE(services.ShowOpen(dialog), 0);
    QCOMPARE(dialog.FileName, path);
    QCOMPARE(dialog.FileTitle, QStringLiteral("Page.HTM"));
}

QUILLET_GUI_TEST_MAIN(tst_QtUiServices)
#include "tst_qtuiservices.moc"
