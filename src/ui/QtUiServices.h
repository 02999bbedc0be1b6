/*
 * Declares the Qt-backed services: every public member overrides UiServices, and open and save
 * share one private dialog routine.
 */
#pragma once

#include "ui/UiServices.h"

// The UI services on Qt's own dialogs, clipboard and cursor.
class QtUiServices : public UiServices
{
public:
    int MsgBox(const QString &prompt, int style, const QString &title) override;
    int ShowOpen(CommonDialog &dialog) override;
    int ShowSave(CommonDialog &dialog) override;
    QString clipboardText() override;
    void setClipboardText(const QString &text) override;
    QStringList screenFonts() override;
    void setMousePointer(int pointer) override;
    QString dateTimeText() override;
    std::optional<QString> chooseFolder(const QString &title, const QString &start) override;
    std::optional<QString> InputBox(const QString &prompt, const QString &title,
                                    const QString &defaultText) override;
    bool openUrl(const QUrl &url) override;
    void endProgram() override;
    int showModal(QDialog &dialog) override;

private:
    int showFileDialog(CommonDialog &dialog, bool save);
    // Whether this object has pushed the wait cursor, so it never adds more than one entry to the
    // override stack.
    bool m_busy = false;
};
