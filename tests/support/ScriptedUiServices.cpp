/*
 * Provides UI services for tests. Construction installs the object as the current services, and
 * destruction sets the current services to null, so the object's lifetime must enclose the code
 * under test. Dialog-like calls record their arguments and take their answer from the front of a
 * queue. An empty queue gives a cancel-like answer. The remaining calls only read or write public
 * fields that the test sets or inspects.
 */
#include "ScriptedUiServices.h"

#include <QDir>
#include <QFileInfo>

ScriptedUiServices::ScriptedUiServices()
{
    setUiServices(this);
}

ScriptedUiServices::~ScriptedUiServices()
{
    setUiServices(nullptr);
}

// The message is recorded before the queued action runs, so that action already sees this box in
// messages. The explicit answer queue is consulted only after the action.
int ScriptedUiServices::MsgBox(const QString &prompt, int style, const QString &title)
{
    messages.append({prompt, style, title});
    if (!whileMsgBoxShows.isEmpty())
        whileMsgBoxShows.dequeue()();
    if (!msgBoxAnswers.isEmpty())
        return msgBoxAnswers.dequeue();
    // Without a queued answer, the low three bits of style pick the reply. Values 1, 3 and 5
    // answer Cancel and every other value answers OK. For example, style 35 has low bits 3 and
    // gets Cancel.
    const int buttons = style & 7;
    return (buttons == 1 || buttons == 3 || buttons == 5) ? MsgBoxResult::Cancel
                                                          : MsgBoxResult::OK;
}

// A copy of the dialog is recorded before FileName is written, so fileDialogs shows the properties
// the caller set. An empty queue and an empty queued path both cancel and leave the dialog
// untouched.
int ScriptedUiServices::answerFileDialog(CommonDialog &dialog, bool save)
{
    fileDialogs.append({save, dialog});
    const QString answer = fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
    if (answer.isEmpty())
        return cdlCancel;
    dialog.FileName = answer;
    // Only the last path component goes into FileTitle; for example, "/tmp/out/a.txt" gives
    // "a.txt".
    dialog.FileTitle = QFileInfo(answer).fileName();
    return 0;
}

int ScriptedUiServices::ShowOpen(CommonDialog &dialog)
{
    return answerFileDialog(dialog, false);
}

int ScriptedUiServices::ShowSave(CommonDialog &dialog)
{
    return answerFileDialog(dialog, true);
}

QString ScriptedUiServices::clipboardText()
{
    return clipboard;
}

void ScriptedUiServices::setClipboardText(const QString &text)
{
    clipboard = text;
}

QStringList ScriptedUiServices::screenFonts()
{
    return fonts;
}

void ScriptedUiServices::setMousePointer(int pointer)
{
    pointerChanges.append(pointer);
}

QString ScriptedUiServices::dateTimeText()
{
    return now;
}

void ScriptedUiServices::endProgram()
{
    ++endProgramCalls;
}

std::optional<QString> ScriptedUiServices::InputBox(const QString &prompt, const QString &, const QString &)
{
    inputPrompts << prompt;
    return inputAnswers.isEmpty() ? std::nullopt : inputAnswers.dequeue();
}

std::optional<QString> ScriptedUiServices::chooseFolder(const QString &, const QString &start)
{
    folderStarts << start;
    return folderAnswers.isEmpty() ? std::nullopt : folderAnswers.dequeue();
}

bool ScriptedUiServices::openUrl(const QUrl &url)
{
    openedUrls << url;
    return true;
}

// The object name is recorded before any script runs. Without a script the dialog is never shown
// and the result is Rejected.
int ScriptedUiServices::showModal(QDialog &dialog)
{
    modalDialogs.append(dialog.objectName());
    if (modalScripts.isEmpty())
        return QDialog::Rejected;
    return modalScripts.dequeue()(dialog);
}
