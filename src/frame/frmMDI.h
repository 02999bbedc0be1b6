#pragma once

#include "frame/frmNotePad.h"
#include "host/Command.h"
#include "host/Host.h"

#include <QList>
#include <QMainWindow>
#include <QPair>
#include <QPointer>
#include <QTemporaryDir>

#include <memory>

class ImageButton;
class QLabel;
class QMdiArea;
class QMenu;
class OutsideChanges;
class RecoveryKeeper;
class SessionKeeper;

// The frame: the main window that holds the editor windows, the toolbar and
// the shared file dialog. It lives for the whole run and owns the program's
// shared state (the editor table, the find state, the conversion options),
// so a fresh frame is a fresh program. Commands reach it only as their Host.
class frmMDI : public QMainWindow, public Host
{
    Q_OBJECT

public:
    // The menus, the toolbar and the status bar are built from `commandSets`.
    explicit frmMDI(QList<CommandSet> commandSets);
    ~frmMDI() override;

    // The start-up sequence: shows the frame, makes the program's folder the
    // current directory and opens slot 1's editor "Untitled".
    void load();
    // At a start without file arguments: the documents and places of the
    // last session come back.
    void restoreSession();

    // Host
    QWidget *frameWindow() override { return this; }
    QString frameCaption() const override;
    // Every editor is one of the frame's windows, so these hand out the window.
    frmNotePad *ActiveForm() const override;
    frmNotePad *OpenNewEditor(const QString &caption = QString()) override;
    frmNotePad *openDocumentEditor(const QString &caption) override;
    void activateEditor(Editor *editor) override;
    frmNotePad *existingEditor(int slot) const override;
    QList<Editor *> openEditors() const override;
    UsageOrder &usageOrder() override { return m_usage; }
    EditorTable &gEditorStates() override { return m_editorStates; }
    bool isModified(const Editor &editor) const override;
    void setModified(Editor &editor, bool modified) override;
    void showHiddenEditImages() override;
    CommonDialog &CMDialog1() override { return m_fileDialog; }
    FindState &findState() override { return m_find; }
    ConversionOptions &conversionOptions() override { return m_conversionOptions; }
    void setBytesLabel(const QString &text) override;
    void showStatusMessage(const QString &text) override;
    bool isToolbarVisible() const override;
    void setToolbarVisible(bool visible) override;
    void Arrange(int mode) override;
    bool isTabbedView() const override;
    void setTabbedView(bool tabbed) override;
    void showDock(QDockWidget &dock, Qt::DockWidgetArea area = Qt::BottomDockWidgetArea) override;
    void editorTextChanged(Editor &editor) override;
    void editorCaretMoved(Editor &editor) override;
    QString temporaryFolder() override;
    QString siteFolder() const override { return m_siteFolder; }
    void setSiteFolder(const QString &folder) override;
    void editorUnloaded(Editor &editor) override;
    void editorFileBound(Editor &editor) override;

    // Set when closing the last editor hid the Cut, Copy and Paste images.
    bool gEditButtonsHidden() const { return m_editButtonsHidden; }

signals:
    void siteFolderChanged(const QString &folder);
    // For docks that follow the documents (preview, problems): another editor
    // became active, or the last one closed.
    void activeEditorChanged();
    // The slot's text changed by an edit; its file was read or written (its
    // path may be new); it closed.
    void documentChanged(int slot);
    void documentBound(int slot);
    void documentClosed(int slot);

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void createToolbar();
    void createStatusBar();
    // The status bar follows the active editor, once the current event is done.
    void scheduleStatusUpdate();
    void updateStatus();
    // The editor window of a slot, created (and shown) when the slot holds none.
    frmNotePad *gEditors(int slot);
    // AllocateEditorSlot, telling the user when every slot is open (then 0).
    int allocateEditorSlot();
    void setEditImagesVisible(bool visible);
    // Offers the documents a program that did not close normally left.
    void recoverAbandoned();
    // Shows the menus of the active editor, or the frame's own when none is open.
    void updateMenuBar();
    // An editor came to the front: its menus show, and a change another
    // program made to its file is asked about.
    void editorActivated();
    // A tab shows the file's name and its path as tool tip; a window the caption.
    void showTabCaption(frmNotePad &editor);

    // Every editor handed out is one of this frame's windows.
    static frmNotePad &windowOf(Editor &editor) { return static_cast<frmNotePad &>(editor); }

    const QList<CommandSet> m_commandSets;
    EditorTable m_editorStates;
    UsageOrder m_usage;
    QList<QPointer<frmNotePad>> m_editors; // index slot - 1
    bool m_editButtonsHidden = false;
    FindState m_find;
    ConversionOptions m_conversionOptions;
    CommonDialog m_fileDialog;

    QWidget *m_toolbar = nullptr;
    QList<ImageButton *> m_editImages; // Cut, Copy, Paste
    QLabel *m_bytes = nullptr;
    QMdiArea *m_area = nullptr;
    QList<QPair<StatusField, QLabel *>> m_statusFields;
    bool m_statusPending = false;
    std::unique_ptr<QTemporaryDir> m_temporaryFolder;
    QString m_siteFolder;
    RecoveryKeeper *m_recovery = nullptr;
    OutsideChanges *m_outsideChanges = nullptr;
    std::unique_ptr<SessionKeeper> m_session;
    QList<QMenu *> m_menus; // the frame's own, shown while no editor is open
};
