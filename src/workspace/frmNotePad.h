#pragma once

#include <QList>
#include <QWidget>

class frmMDI;
class QAction;
class QMenu;
class QMdiSubWindow;
class TextBox;

// An editor window: one document in the text box Text1, and the full menu
// bar, which the frame shows while this editor is active.
class frmNotePad : public QWidget
{
    Q_OBJECT

public:
    explicit frmNotePad(frmMDI &frame);

    frmMDI &frame() const { return m_frame; }
    QMdiSubWindow *subWindow() const;

    // The slot number as decimal text.
    QString Tag;
    int slot() const { return Tag.toInt(); }

    QString Caption() const { return windowTitle(); }
    void setCaption(const QString &caption);

    // The file's path as chosen; the caption shows it in upper case, but file
    // names are case-sensitive here. Empty for a never-saved editor.
    QString FilePath;

    // The close request ran and approved; unload() then skips it.
    void unload();

    TextBox *Text1 = nullptr;

    QMenu *mnuFile = nullptr;
    QAction *mnuFileNew = nullptr;
    QAction *mnuFileOpen = nullptr;
    QAction *mnuFileClose = nullptr;
    QAction *mnuFileSave = nullptr;
    QAction *mnuFileSaveAs = nullptr;
    QAction *mnuFSep = nullptr;
    QAction *mnuFileExit = nullptr;
    QList<QAction *> mnuRecentFile; // 0 is the separator, 1 to 5 the entries

    QMenu *mnuEdit = nullptr;
    QAction *mnuEditCut = nullptr;
    QAction *mnuEditCopy = nullptr;
    QAction *mnuEditPaste = nullptr;
    QAction *mnuEditDelete = nullptr;
    QAction *mnuESep1 = nullptr;
    QAction *mnuEditSelectAll = nullptr;
    QAction *mnuEditTime = nullptr;

    QMenu *mnuSearch = nullptr;
    QAction *mnuSearchFind = nullptr;
    QAction *mnuSearchFindNext = nullptr;

    QMenu *mnuOptions = nullptr;
    QAction *mnuOptionsToolbar = nullptr;
    QMenu *mnuFont = nullptr;
    QList<QAction *> mnuFontName;

    QMenu *mnuWindow = nullptr;
    QAction *mnuWindowCascade = nullptr;
    QAction *mnuWindowTile = nullptr;
    QAction *mnuWindowArrange = nullptr;

    QMenu *mnuHelp = nullptr;
    QAction *mnuHelpAbout = nullptr;

    // The menus in menu-bar order.
    QList<QMenu *> menus() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void createMenus();
    void loadFontMenu();
    void fillWindowList();

    frmMDI &m_frame;
    bool m_closeApproved = false;
    QList<QAction *> m_windowList;
};
