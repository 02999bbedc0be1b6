#pragma once

#include "ui/UiServices.h"

#include <QDialog>
#include <QList>
#include <QQueue>
#include <QStringList>
#include <QUrl>

#include <functional>

// UI services for tests: answers come from queues, every call is recorded,
// and nothing ever blocks on a real modal dialog.
class ScriptedUiServices : public UiServices
{
public:
    struct Message
    {
        QString prompt;
        int style = 0;
        QString title;
    };
    struct FileDialogCall
    {
        bool save = false;
        CommonDialog before; // the dialog's properties as the caller set them
    };

    ScriptedUiServices();
    ~ScriptedUiServices() override;

    // Answers of the next message boxes. With none queued a box with a
    // Cancel button answers Cancel and any other OK, so nothing is lost.
    QQueue<int> msgBoxAnswers;
    // What happens while the next message boxes show, before they answer:
    // each is run, with the box already recorded, as the event loop a real
    // box runs would let it.
    QQueue<std::function<void()>> whileMsgBoxShows;
    // Paths chosen in the next file dialogs; an empty path cancels.
    QQueue<QString> fileAnswers;
    // Answers of the next input boxes; nothing cancels. With none queued
    // the box is cancelled.
    QQueue<std::optional<QString>> inputAnswers;
    QStringList inputPrompts;
    // Folders chosen in the next folder dialogs; nothing cancels, as does
    // an empty queue. Each dialog's start folder is kept.
    QQueue<std::optional<QString>> folderAnswers;
    QStringList folderStarts;
    // URLs opened in the desktop's programs.
    QList<QUrl> openedUrls;

    // Scripts run against the next modal dialogs; the script's return value
    // is the dialog's result. With none queued the dialog is rejected.
    QQueue<std::function<int(QDialog &)>> modalScripts;

    QString clipboard;
    QStringList fonts{QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans Mono"),
                      QStringLiteral("DejaVu Serif")};
    QString now = QStringLiteral("13.12.26 01:02:03");

    QList<Message> messages;
    QList<FileDialogCall> fileDialogs;
    QList<int> pointerChanges;
    QStringList modalDialogs; // object names of the dialogs shown modal
    int endProgramCalls = 0;

    int MsgBox(const QString &prompt, int style, const QString &title) override;
    int ShowOpen(CommonDialog &dialog) override;
    int ShowSave(CommonDialog &dialog) override;
    QString clipboardText() override;
    void setClipboardText(const QString &text) override;
    QStringList screenFonts() override;
    void setMousePointer(int pointer) override;
    QString dateTimeText() override;
    std::optional<QString> InputBox(const QString &prompt, const QString &title,
                                    const QString &defaultText) override;
    std::optional<QString> chooseFolder(const QString &title, const QString &start) override;
    bool openUrl(const QUrl &url) override;
    void endProgram() override;
    int showModal(QDialog &dialog) override;

private:
    int answerFileDialog(CommonDialog &dialog, bool save);
    UiServices *m_previous = nullptr;
};
