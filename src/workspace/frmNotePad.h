#pragma once

#include "files/FileStamp.h"
#include "files/TextEncoding.h"

#include <QList>
#include <QWidget>

class Host;
class QMenu;
class QMdiSubWindow;
class TextBox;

// An editor window: one document in the text box Text1, and the full menu
// bar, which the frame shows while this editor is active. It knows the
// program only as its Host.
class frmNotePad : public QWidget
{
    Q_OBJECT

public:
    explicit frmNotePad(Host &host);

    QMdiSubWindow *subWindow() const;

    // The slot number as decimal text.
    QString Tag;
    int slot() const { return Tag.toInt(); }

    QString Caption() const { return windowTitle(); }
    void setCaption(const QString &caption);

    // The file's path as chosen; the caption shows it in upper case, but file
    // names are case-sensitive here. Empty for a never-saved editor.
    QString FilePath;
    // The encoding the text was read in and is saved in.
    DocumentEncoding Encoding;
    // The file as this editor last read or wrote it.
    FileStamp DiskStamp;

    TextBox *Text1 = nullptr;

    // The menus in menu-bar order.
    QList<QMenu *> menus() const { return m_menus; }

    // Closes the editor as its close box does: a modified text is asked about first.
    void requestClose();
    // Closes the editor after its close request already ran and approved.
    void unload();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    Host &m_host;
    bool m_closeApproved = false;
    QList<QMenu *> m_menus;
};
