#pragma once

#include "editing/FindState.h"
#include "ui/UiServices.h"
#include "workspace/EditorTable.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>

class ImageButton;
class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPushButton;
class frmConvSet;
class frmNotePad;
class frmXMLDiffer;

// The frame: the main window that holds the editor windows, the toolbar and
// the shared file dialog. It lives for the whole run and owns the program's
// shared state (the editor table, the find state), so a fresh frame is a
// fresh program.
class frmMDI : public QMainWindow
{
    Q_OBJECT

public:
    frmMDI();
    ~frmMDI() override;

    // The start-up sequence: shows the frame, makes the program's folder the
    // current directory and opens slot 1's editor "Untitled".
    void load();

    // --- Editor table -----------------------------------------------------
    EditorTable gEditorStates;
    // The editor window of a slot, created (and shown) when the slot holds none.
    frmNotePad *gEditors(int slot);
    // The slot's live window, or nullptr; never creates one.
    frmNotePad *existingEditor(int slot) const;
    bool gEditButtonsHidden = false;

    // AllocateEditorSlot, telling the user when every slot is open (then 0).
    int allocateEditorSlot();

    // Opens an empty editor captioned `caption`, or "Untitled:" and its slot
    // number when the caption is empty. Returns nullptr when every slot is open.
    frmNotePad *OpenNewEditor(const QString &caption = QString());

    // The active editor, or nullptr when none is open.
    frmNotePad *ActiveForm() const;
    void activateEditor(frmNotePad *editor);

    // 0 cascade, 1 tile, 3 line up the icons of minimised editors.
    void Arrange(int mode);

    // Called after `toolbarItem` (the Toolbar item of the frame or of an
    // editor) has flipped its own check mark.
    void ToggleToolbar(QWidget *window, QAction *toolbarItem);
    void ShowAboutBox();

    // Cut, Copy and Paste images.
    void setEditImagesVisible(bool visible);

    FindState Find;

    // The modeless tool windows; null until first shown (or after their close box).
    QPointer<frmConvSet> frmConvSetWindow;
    QPointer<frmXMLDiffer> frmXMLDifferWindow;

    // The frame's file dialog, shared by every open and save.
    CommonDialog CMDialog1;

    // --- Toolbar ----------------------------------------------------------
    QWidget *picToolbar = nullptr;
    ImageButton *imgFileNewButton = nullptr;
    ImageButton *imgFileOpenButton = nullptr;
    ImageButton *imgCutButton = nullptr;
    ImageButton *imgCopyButton = nullptr;
    ImageButton *imgPasteButton = nullptr;
    QPushButton *Command1 = nullptr;         // "Settings"
    QPushButton *frmConvertButton = nullptr; // "Convert!"
    QPushButton *Command2 = nullptr;         // "&XML Differ"
    QLabel *frmBytes = nullptr;
    QMdiArea *mdiArea = nullptr;

    // --- The frame's own menus, shown while no editor is open -------------
    QMenu *mnuFile = nullptr;
    QAction *mnuFileNew = nullptr;
    QAction *mnuFileOpen = nullptr;
    QAction *mnuFileExit = nullptr;
    QAction *mnuSeparator = nullptr;
    QList<QAction *> mnuRecentFile; // 0 is the separator, 1 to 5 the entries
    QMenu *mnuOptions = nullptr;
    QAction *mnuOptionsToolbar = nullptr;
    QMenu *mnuHelp = nullptr;
    QAction *mnuHelpAbout = nullptr;

    // --- Events of the editors --------------------------------------------
    void editorTextChanged(frmNotePad &editor);
    // The close request; false calls the unload off.
    bool editorCloseRequest(frmNotePad &editor);
    void editorUnloaded(frmNotePad &editor);

    // Shows the menus of the active editor, or the frame's own when none is open.
    void updateMenuBar();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createToolbar();
    void createMenus();
    void unloadFrame();

    QList<QPointer<frmNotePad>> m_editors; // index slot - 1
};
