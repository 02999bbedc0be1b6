#pragma once

#include "core/convert/ConversionOptions.h"
#include "core/editing/FindState.h"
#include "core/files/UsageOrder.h"
#include "host/EditorTable.h"
#include "ui/UiServices.h"

#include <QList>
#include <QString>

class QDockWidget;
class QWidget;
class Editor;

// What the commands see of the program: the editors, and the state they
// share for the whole run. The frame implements it; commands never reach
// into the frame itself, and the editor windows talk to it through this
// interface too.
class Host
{
public:
    virtual ~Host() = default;

    // The frame's window: the parent of dialogs and tool windows.
    virtual QWidget *frameWindow() = 0;
    // The frame's own caption, without the maximised editor's that the
    // window title shows beside it.
    virtual QString frameCaption() const = 0;

    // --- Editors ------------------------------------------------------------
    // The active editor, or nullptr when none is open.
    virtual Editor *ActiveForm() const = 0;
    // A new empty editor captioned `caption`, or "Untitled:" and its slot
    // number when empty; it becomes active and the toolbar's edit images
    // show. Returns nullptr (after telling the user) when every slot is open.
    virtual Editor *OpenNewEditor(const QString &caption = QString()) = 0;
    // The same for a document being opened: the edit images stay as they are.
    virtual Editor *openDocumentEditor(const QString &caption) = 0;
    virtual void activateEditor(Editor *editor) = 0;
    // The slot's live window, or nullptr; never creates one.
    virtual Editor *existingEditor(int slot) const = 0;
    // Every open editor, in the order the window list shows them.
    virtual QList<Editor *> openEditors() const = 0;
    // The open editors' slots, most recently used first, for Ctrl+Tab.
    virtual UsageOrder &usageOrder() = 0;

    // The editor table's flags. An editor is modified from its first change
    // after it was opened, loaded or saved.
    virtual EditorTable &gEditorStates() = 0;
    virtual bool isModified(const Editor &editor) const = 0;
    virtual void setModified(Editor &editor, bool modified) = 0;

    // An open through a file dialog brings back the Cut, Copy and Paste
    // images that closing the last editor hid.
    virtual void showHiddenEditImages() = 0;

    // --- State shared by the commands ---------------------------------------
    // The shared file dialog of every open and save.
    virtual CommonDialog &CMDialog1() = 0;
    virtual FindState &findState() = 0;
    // The options of Convert!, edited by the settings dialog; they last for
    // the run, and the dialog's close box brings back the defaults.
    virtual ConversionOptions &conversionOptions() = 0;
    // The toolbar's byte counts of the last conversion.
    virtual void setBytesLabel(const QString &text) = 0;
    // A passing message in the status bar ("12 replacements").
    virtual void showStatusMessage(const QString &text) = 0;

    // --- The workspace ------------------------------------------------------
    virtual bool isToolbarVisible() const = 0;
    virtual void setToolbarVisible(bool visible) = 0;
    // ArrangeMode: cascade, tile, or line up the icons of minimised editors.
    virtual void Arrange(int mode) = 0;
    // Tabs in place of overlapping windows; arranging is for windows only.
    virtual bool isTabbedView() const = 0;
    virtual void setTabbedView(bool tabbed) = 0;
    // Docks `dock` below the editors, or in `area`, the first time, and shows it.
    virtual void showDock(QDockWidget &dock, Qt::DockWidgetArea area = Qt::BottomDockWidgetArea) = 0;
    // A folder for the program's own temporary files, removed when it ends.
    virtual QString temporaryFolder() = 0;

    // --- The site -----------------------------------------------------------
    // The folder open as the site, which the folder panel shows and Quick
    // Open searches; empty while none is open.
    virtual QString siteFolder() const = 0;
    virtual void setSiteFolder(const QString &folder) = 0;

    // --- Events of the editor windows -----------------------------------------
    virtual void editorTextChanged(Editor &editor) = 0;
    virtual void editorCaretMoved(Editor &editor) = 0;
    virtual void editorUnloaded(Editor &editor) = 0;
    // The editor was just read from or written to its file (FilePath): the
    // frame watches that file for changes other programs make.
    virtual void editorFileBound(Editor &editor) = 0;
};
