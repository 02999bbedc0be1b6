/*
 * Implements the UI services on Qt widgets: message boxes built from a numeric style, file dialogs
 * driven by a CommonDialog record, the clipboard, font list, busy cursor, locale date text and
 * input and folder prompts. Each dialog is parented to the active window. Open and save share one
 * routine that turns the record's filter, folder, proposed name and flags into a non-native Qt
 * dialog and writes the chosen path back only when the user accepts.
 */
#include "ui/QtUiServices.h"

#include "ui/FileFilter.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QInputDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

namespace {

QMessageBox::Icon iconFor(int style)
{
    // The bits 16 to 64 select the icon, so Exclamation (48) and Information (64) pass the mask
    // unchanged; any other combination gets no icon.
    switch (style & 0x70) {
    case MsgBoxStyle::Critical: return QMessageBox::Critical;
    case MsgBoxStyle::Question: return QMessageBox::Question;
    case MsgBoxStyle::Exclamation: return QMessageBox::Warning;
    case MsgBoxStyle::Information: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// One message-box button and the number MsgBox returns for it.
struct ButtonAnswer
{
    QMessageBox::StandardButton button;
    int result;
};

QList<ButtonAnswer> buttonsFor(int style)
{
    // The low three bits pick the button set; the first entry of each set becomes the default
    // button.
    switch (style & 7) {
    case 1: return {{QMessageBox::Ok, 1}, {QMessageBox::Cancel, 2}};
    case 2: return {{QMessageBox::Abort, 3}, {QMessageBox::Retry, 4}, {QMessageBox::Ignore, 5}};
    case 3: return {{QMessageBox::Yes, 6}, {QMessageBox::No, 7}, {QMessageBox::Cancel, 2}};
    case 4: return {{QMessageBox::Yes, 6}, {QMessageBox::No, 7}};
    case 5: return {{QMessageBox::Retry, 4}, {QMessageBox::Cancel, 2}};
    default: return {{QMessageBox::Ok, 1}};
    }
}

} // namespace

int QtUiServices::MsgBox(const QString &prompt, int style, const QString &title)
{
    QMessageBox box(iconFor(style), title.isEmpty() ? kAppTitle : title,
                    QString(prompt).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                    QMessageBox::NoButton, QApplication::activeWindow());
    // Prompts quote file names, search texts and file content: Qt's
    // rich-text guess would take their tags for markup and hide them.
    box.setTextFormat(Qt::PlainText);
    const QList<ButtonAnswer> buttons = buttonsFor(style);
    for (const ButtonAnswer &answer : buttons)
        box.addButton(answer.button);
    box.setDefaultButton(buttons.first().button);
    // With only standard buttons, exec returns the pressed button's value, which is matched back
    // to its result below.
    const int pressed = box.exec();
    for (const ButtonAnswer &answer : buttons) {
        if (answer.button == pressed)
            return answer.result;
    }
    // Closing the box without a button counts as Cancel where there is one.
    return buttons.size() > 1 ? MsgBoxResult::Cancel : MsgBoxResult::OK;
}

// Returns 0 and fills FileName and FileTitle on acceptance, or cdlCancel with the record left as
// it was.
int QtUiServices::showFileDialog(CommonDialog &dialog, bool save)
{
    QFileDialog fd(QApplication::activeWindow());
    // Qt's own dialog honours the case-blind patterns and "*" for every file.
    fd.setOption(QFileDialog::DontUseNativeDialog);
    // Hides the parenthesised patterns, which case-blinding makes long and hard to read.
    fd.setOption(QFileDialog::HideNameFilterDetails);
    fd.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // The must-exist flag restricts what an open may choose; a save may always name a new file.
    const bool mustExist = !save && (dialog.Flags & cdlOFNFileMustExist);
    fd.setFileMode(mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    const QStringList filters = qtNameFilters(dialog.Filter);
    if (!filters.isEmpty()) {
        fd.setNameFilters(filters);
        fd.selectNameFilter(filters.first());
    }
    if (!dialog.InitDir.isEmpty())
        fd.setDirectory(dialog.InitDir);
    if (!dialog.FileName.isEmpty()) {
        const QFileInfo proposed(dialog.FileName);
        // An absolute proposed name replaces InitDir with its own folder; only the bare name goes
        // into the name field.
        if (proposed.isAbsolute())
            fd.setDirectory(proposed.absolutePath());
        fd.selectFile(proposed.fileName());
    }
    if (fd.exec() != QDialog::Accepted || fd.selectedFiles().isEmpty())
        return cdlCancel;
    // Qt's own default suffix would turn "README" into "README.TXT".
    dialog.FileName = withDefaultExtension(fd.selectedFiles().constFirst(), dialog.DefaultExt);
    // FileTitle is taken after the extension is added, so it names the file as it will be saved.
    dialog.FileTitle = QFileInfo(dialog.FileName).fileName();
    return 0;
}

int QtUiServices::ShowOpen(CommonDialog &dialog)
{
    return showFileDialog(dialog, false);
}

int QtUiServices::ShowSave(CommonDialog &dialog)
{
    return showFileDialog(dialog, true);
}

QString QtUiServices::clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

void QtUiServices::setClipboardText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

QStringList QtUiServices::screenFonts()
{
    return QFontDatabase::families();
}

void QtUiServices::setMousePointer(int pointer)
{
    const bool busy = pointer == MousePointer::Hourglass;
    // Only changes of state touch Qt's override-cursor stack, so repeated Hourglass calls push
    // once and a single Default pops it; any value other than Hourglass counts as not busy.
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// For example, a long time format "HH:mm:ss t" loses its zone token and becomes "HH:mm:ss".
QString QtUiServices::dateTimeText()
{
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    // The long time without the time zone's name ("t").
    const QString timeFormat =
        locale.timeFormat(QLocale::LongFormat).remove(QRegularExpression(QStringLiteral("\\s*\\bt+\\b"))).trimmed();
    return locale.toString(now.date(), QLocale::ShortFormat) + u' ' + locale.toString(now.time(), timeFormat);
}

std::optional<QString> QtUiServices::InputBox(const QString &prompt, const QString &title,
                                             const QString &defaultText)
{
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), title.isEmpty() ? kAppTitle : title,
                                               prompt, QLineEdit::Normal, defaultText, &ok);
    // ok tells a cancel apart from an accepted empty line, which the text alone cannot.
    return ok ? std::optional<QString>(text) : std::nullopt;
}

std::optional<QString> QtUiServices::chooseFolder(const QString &title, const QString &start)
{
    const QString folder = QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, start);
    // The dialog returns an empty path when cancelled, so an empty result means no folder was
    // chosen.
    return folder.isEmpty() ? std::nullopt : std::optional<QString>(folder);
}

bool QtUiServices::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

void QtUiServices::endProgram()
{
    QCoreApplication::exit(0);
}

int QtUiServices::showModal(QDialog &dialog)
{
    return dialog.exec();
}
