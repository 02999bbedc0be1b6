/*
 * Builds the main frame: a toolbar of image and push buttons sits above an MDI area whose
 * subwindows hold the editor windows, and File, Options and Help menus are shown while no editor
 * is open. Editors live in numbered slots. gEditorStates keeps each slot's Modified and Closed
 * flags, and m_editors keeps the slot's window at index slot - 1; gEditors creates a window on
 * demand and editorUnloaded clears it. updateMenuBar switches the bar between the active editor's
 * menus and the frame's own when a subwindow is activated or an editor opens or unloads. Closing
 * the frame asks every open editor first, then unloads them all.
 */
#include "workspace/frmMDI.h"

#include "convert/ConvertCommand.h"
#include "editing/EditCommands.h"
#include "files/FileCommands.h"
#include "files/RecentFileMenus.h"
#include "ui/DesignFont.h"
#include "ui/Twips.h"
#include "workspace/ImageButton.h"
#include "workspace/TextBox.h"
#include "workspace/frmNotePad.h"
#include "xmldiff/XMLDiffer.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <QVBoxLayout>

namespace {

const QString kFrameCaption =
    QStringLiteral("Tarnwick Quillet - by the Quillet developers at Tarnwick Software");

// Gives the item an object name, which lookups by name such as menuItems match; the five
// recent-file entries and their separator all share the name mnuRecentFile.
QAction *addItem(QMenu *menu, const char *name, const QString &caption)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    return action;
}

} // namespace

frmMDI::frmMDI()
{
    setObjectName(QStringLiteral("frmMDI"));
    setWindowTitle(kFrameCaption);
    setWindowIcon(QIcon(QStringLiteral(":/quillet.png")));
    CMDialog1.Filter = QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
    CMDialog1.DefaultExt = QStringLiteral("TXT");

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The toolbar is built before it is added to the layout, since picToolbar is null until
    // createToolbar runs.
    createToolbar();
    layout->addWidget(picToolbar);
    mdiArea = new QMdiArea(central);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setBackground(palette().brush(QPalette::Dark));
    layout->addWidget(mdiArea, 1);
    setCentralWidget(central);
    connect(mdiArea, &QMdiArea::subWindowActivated, this, &frmMDI::updateMenuBar);

    createMenus();
    updateMenuBar();

    // The size is given in twips, with the menu bar's height added so the toolbar and area get the
    // full 7305 twips; at 96 dpi, 15 twips a pixel, that is 792 by 487 pixels plus the bar.
    resize(twipsToPixels(11880, this), twipsToPixels(7305, this) + menuBar()->sizeHint().height());
    move(twipsToPixels(915, this), twipsToPixels(2205, this));
}

frmMDI::~frmMDI()
{
    // Tearing down the area activates and deactivates editors; the menu bar
    // must not follow them once this frame is half gone.
    disconnect(mdiArea, nullptr, this, nullptr);
}

void frmMDI::createToolbar()
{
    picToolbar = new QWidget(this);
    picToolbar->setObjectName(QStringLiteral("picToolbar"));
    picToolbar->setFont(designFont(true));
    picToolbar->setFixedHeight(twipsToPixels(405, this));

    // Each entry binds a reference to one button member, so the loop below fills imgFileNewButton
    // and the others in place.
    struct Image
    {
        ImageButton *&button;
        const char *name;
        const char *picture;
        const char *toolTip;
        QRect place;
    };
    const Image images[] = {
        {imgFileNewButton, "imgFileNewButton", "FileNew", "New File", twipsRect(0, 0, 360, 330, this)},
        {imgFileOpenButton, "imgFileOpenButton", "FileOpen", "Open File", twipsRect(360, 0, 360, 330, this)},
        {imgCutButton, "imgCutButton", "Cut", "Cut", twipsRect(840, 0, 375, 330, this)},
        {imgCopyButton, "imgCopyButton", "Copy", "Copy", twipsRect(1200, 0, 375, 330, this)},
        {imgPasteButton, "imgPasteButton", "Paste", "Paste", twipsRect(1560, 0, 375, 330, this)},
    };
    for (const Image &image : images) {
        // The picture twins only hold the two looks and are never shown.
        const QString name = QLatin1String(image.name);
        auto *up = new QLabel(picToolbar);
        up->setObjectName(name + QStringLiteral("Up"));
        up->setPixmap(QPixmap(QStringLiteral(":/toolbar/%1Up.bmp").arg(QLatin1String(image.picture))));
        up->hide();
        auto *down = new QLabel(picToolbar);
        down->setObjectName(name + QStringLiteral("Dn"));
        down->setPixmap(QPixmap(QStringLiteral(":/toolbar/%1Dn.bmp").arg(QLatin1String(image.picture))));
        down->hide();
        // The two hidden labels are handed to the button along with its name and tool tip.
        image.button = new ImageButton(name, QLatin1String(image.toolTip), up, down, picToolbar);
        image.button->setGeometry(image.place);
    }

    Command1 = new QPushButton(QStringLiteral("Settings"), picToolbar);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twipsRect(2040, 0, 1335, 375, this));
    frmConvertButton = new QPushButton(QStringLiteral("Convert!"), picToolbar);
    frmConvertButton->setObjectName(QStringLiteral("frmConvertButton"));
    frmConvertButton->setGeometry(twipsRect(3360, 0, 1095, 375, this));
    Command2 = new QPushButton(QStringLiteral("&XML Differ"), picToolbar);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(twipsRect(4560, 0, 1215, 375, this));
    frmBytes = new QLabel(QStringLiteral("Bytes:"), picToolbar);
    frmBytes->setObjectName(QStringLiteral("frmBytes"));
    frmBytes->setGeometry(twipsRect(5880, 120, 5175, 255, this));

    connect(imgFileNewButton, &ImageButton::clicked, this, [this] { OpenNewEditor(); });
    // The toolbar's Open passes kWebFilter, while the File menu's Open, connected in createMenus,
    // passes an empty filter.
    connect(imgFileOpenButton, &ImageButton::clicked, this, [this] { OpenFileWithDialog(*this, kWebFilter); });

    // Cut, Copy and Paste are given the frame, not an editor; editorUnloaded hides these three
    // when the last editor closes, and OpenNewEditor shows them again.
    connect(imgCutButton, &ImageButton::clicked, this, [this] { CutSelection(*this); });
    connect(imgCopyButton, &ImageButton::clicked, this, [this] { CopySelection(*this); });
    connect(imgPasteButton, &ImageButton::clicked, this, [this] { PasteClipboard(*this); });
    connect(Command1, &QPushButton::clicked, this, [this] { ShowConvertSettings(*this); });
    connect(frmConvertButton, &QPushButton::clicked, this, [this] { ConvertActiveDocument(*this); });
    connect(Command2, &QPushButton::clicked, this, [this] { ShowXmlDiffer(*this); });
}

void frmMDI::createMenus()
{
    mnuFile = new QMenu(QStringLiteral("&File"), this);
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFileNew = addItem(mnuFile, "mnuFileNew", QStringLiteral("&New"));
    mnuFileOpen = addItem(mnuFile, "mnuFileOpen", QStringLiteral("&Open"));
    mnuFileExit = addItem(mnuFile, "mnuFileExit", QStringLiteral("E&xit"));
    mnuSeparator = mnuFile->addSeparator();
    mnuSeparator->setObjectName(QStringLiteral("mnuSeparator"));
    // Index 0 of mnuRecentFile is this separator and 1 to 5 are the entries, captioned RecentFile1
    // to RecentFile5 until their text is set; all six start hidden.
    QAction *recentSeparator = mnuFile->addSeparator();
    recentSeparator->setObjectName(QStringLiteral("mnuRecentFile"));
    mnuRecentFile << recentSeparator;
    for (int i = 1; i <= 5; ++i)
        mnuRecentFile << addItem(mnuFile, "mnuRecentFile", QStringLiteral("RecentFile%1").arg(i));
    for (QAction *item : std::as_const(mnuRecentFile))
        item->setVisible(false);

    mnuOptions = new QMenu(QStringLiteral("&Options"), this);
    mnuOptions->setObjectName(QStringLiteral("mnuOptions"));
    mnuOptionsToolbar = addItem(mnuOptions, "mnuOptionsToolbar", QStringLiteral("&Toolbar"));
    mnuOptionsToolbar->setCheckable(true);

    mnuHelp = new QMenu(QStringLiteral("&Help"), this);
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelpAbout = addItem(mnuHelp, "mnuHelpAbout", QStringLiteral("&About"));

    connect(mnuFileNew, &QAction::triggered, this, [this] { OpenNewEditor(); });
    // Reachable only with no editor open, so no text is at stake.
    connect(mnuFileExit, &QAction::triggered, this, [] { ui().endProgram(); });
    // The check mark is read from the toolbar each time the menu opens, so it matches whichever
    // window's Toolbar item last switched it.
    connect(mnuOptions, &QMenu::aboutToShow, this,
            [this] { mnuOptionsToolbar->setChecked(!picToolbar->isHidden()); });
    // Passing this tells ToggleToolbar that the frame's own item was chosen, so it does not set
    // that item again.
    connect(mnuOptionsToolbar, &QAction::triggered, this,
            [this] { ToggleToolbar(this, mnuOptionsToolbar); });
    connect(mnuHelpAbout, &QAction::triggered, this, &frmMDI::ShowAboutBox);
    connect(mnuFileOpen, &QAction::triggered, this, [this] { OpenFileWithDialog(*this, QString()); });
    // Starts at 1 to skip the separator; the file is taken from the item's text when it is chosen,
    // not when it is connected, so later caption changes are followed.
    for (int i = 1; i <= 5; ++i) {
        QAction *item = mnuRecentFile[i];
        connect(item, &QAction::triggered, this, [this, item] { OpenRecentFile(*this, item->text()); });
    }
}

void frmMDI::load()
{
    show();
    // Relative paths resolve against the program's folder from here on.
    QDir::setCurrent(ui().programFolder());
    // The table and the window list are both reset before slot 1's window is created.
    gEditorStates = EditorTable();
    m_editors.clear();
    // gEditors creates and shows slot 1's window; its Tag carries the slot number as text, as
    // OpenNewEditor sets it.
    gEditors(1)->Tag = QStringLiteral("1");
    gEditorStates[1].Modified = false;
    RefreshRecentFileMenus(*this);
    Find.gSearchDirection = 1;
}

frmNotePad *frmMDI::existingEditor(int slot) const
{
    // Slots are 1-based, and a slot beyond the list never had a window; a deleted window reads as
    // null through its QPointer.
    if (slot < 1 || slot > m_editors.size())
        return nullptr;
    return m_editors[slot - 1];
}

frmNotePad *frmMDI::gEditors(int slot)
{
    // Growing the list fills the new places with null pointers, so only the slot asked for gets a
    // window.
    if (m_editors.size() < slot)
        m_editors.resize(slot);
    QPointer<frmNotePad> &element = m_editors[slot - 1];
    // Null when the slot never had a window, when editorUnloaded cleared it, or when the window
    // has been deleted.
    if (!element) {
        // A child of the frame is shown as soon as it is created.
        element = new frmNotePad(*this);
        QMdiSubWindow *window = mdiArea->addSubWindow(element);
        window->setWindowIcon(windowIcon());
        // New editors open at three quarters of the area, each a step below
        // and right of the one before, as cascaded windows are.
        const QSize area = mdiArea->viewport()->size();
        // For a viewport of 800 by 600 this gives 600 by 450; the floors of 240 by 160 apply only
        // to small areas.
        window->resize(std::max(area.width() * 3 / 4, 240), std::max(area.height() * 3 / 4, 160));
        const int step = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
        const int count = int(mdiArea->subWindowList().size()) - 1;
        // count is the number of other subwindows, since the new one is already listed. room
        // counts the steps that fit before the window would leave the area, and the offset wraps
        // after that many: with a step of 20 and 200 by 150 spare, room is 7, so the eighth window
        // goes back to the corner.
        const int room = std::max(1, std::min(area.width() - window->width(), area.height() - window->height()) / step);
        window->move((count % room) * step, (count % room) * step);
        window->show();
        // Activation also reaches updateMenuBar through the subWindowActivated connection.
        mdiArea->setActiveSubWindow(window);
    }
    return element;
}

int frmMDI::allocateEditorSlot()
{
    const int slot = gEditorStates.AllocateEditorSlot();
    if (slot == 0) {
        ui().MsgBox(QStringLiteral("Quillet cannot open another editor window: all %1 windows are "
                                   "in use. Close one and try again.")
                        .arg(EditorTable::MaxSlots),
                    MsgBoxStyle::Exclamation);
    }
    return slot;
}

frmNotePad *frmMDI::OpenNewEditor(const QString &caption)
{
    const int slot = allocateEditorSlot();
    if (slot == 0)
        return nullptr;
    frmNotePad *editor = gEditors(slot);
    editor->Tag = QString::number(slot);
    editor->setCaption(caption.isEmpty() ? QStringLiteral("Untitled:%1").arg(slot) : caption);
    activateEditor(editor);
    // Shows Cut, Copy and Paste again in case editorUnloaded hid them when the last editor closed.
    setEditImagesVisible(true);
    return editor;
}

frmNotePad *frmMDI::ActiveForm() const
{
    // currentSubWindow, not activeSubWindow: a modeless tool window may have
    // the focus while the frame's active editor stays the one to act on.
    QMdiSubWindow *window = mdiArea->currentSubWindow();
    if (!window)
        return nullptr;
    // A window whose editor has unloaded may linger until the event loop deletes it.
    auto *editor = qobject_cast<frmNotePad *>(window->widget());
    return m_editors.contains(editor) ? editor : nullptr;
}

void frmMDI::activateEditor(frmNotePad *editor)
{
    // An editor without a subwindow only gets the focus and the menu bar update.
    if (QMdiSubWindow *window = editor->subWindow()) {
        window->show();
        mdiArea->setActiveSubWindow(window);
    }
    editor->Text1->setFocus();
    // Called directly because setActiveSubWindow signals only when the active window changes;
    // updateMenuBar returns early when nothing differs.
    updateMenuBar();
}

void frmMDI::Arrange(int mode)
{
    switch (mode) {
    case ArrangeMode::Cascade:
        mdiArea->cascadeSubWindows();
        break;
    case ArrangeMode::Tile:
        mdiArea->tileSubWindows();
        break;
    case ArrangeMode::ArrangeIcons: {
        // Lines up minimised editors along the bottom edge, left to right.
        int x = 0;
        // With two minimised 160 by 30 windows and a viewport 600 high, they go to (0, 570) and
        // (160, 570); windows that are not minimised stay put.
        const QList<QMdiSubWindow *> windows = mdiArea->subWindowList(QMdiArea::CreationOrder);
        for (QMdiSubWindow *window : windows) {
            if (!window->isMinimized())
                continue;
            const QSize size = window->size();
            window->move(x, mdiArea->viewport()->height() - size.height());
            x += size.width();
        }
        break;
    }
    // Any other mode, such as 2, does nothing.
    default:
        break;
    }
}

void frmMDI::ToggleToolbar(QWidget *window, QAction *toolbarItem)
{
    // The item has flipped its own check mark when it was chosen.
    const bool checked = toolbarItem->isChecked();
    // An editor's item was chosen, so the frame's item is given the same mark.
    if (window != this)
        mnuOptionsToolbar->setChecked(checked);
    picToolbar->setVisible(checked);
}

void frmMDI::ShowAboutBox()
{
    const QStringList lines = {
        QStringLiteral("Tarnwick Quillet %1").arg(QLatin1String(QUILLET_VERSION)),
        QStringLiteral("Written by the Quillet developers at Tarnwick Software"),
        QString(),
        QStringLiteral("Bei Fragen Mail an quillet@tarnwick.example.org"),
        QStringLiteral("https://quillet.tarnwick.example.org"),
        QString(),
        QStringLiteral("Free software under the GNU GPL, version 3 or later."),
    };
    // The empty strings leave blank lines between the blocks, and the lines are joined with CR LF.
    ui().MsgBox(lines.join(QStringLiteral("\r\n")), MsgBoxStyle::OKOnly, QStringLiteral("Tarnwick Quillet"));
}

void frmMDI::setEditImagesVisible(bool visible)
{
    imgCutButton->setVisible(visible);
    imgCopyButton->setVisible(visible);
    imgPasteButton->setVisible(visible);
}

void frmMDI::editorTextChanged(frmNotePad &editor)
{
    const int slot = editor.slot();
    // A slot outside the table, such as 0, is ignored; nothing in this method clears Modified
    // again.
    if (slot >= 1 && slot <= gEditorStates.count())
        gEditorStates[slot].Modified = true;
}

bool frmMDI::editorCloseRequest(frmNotePad &editor)
{
    return EditorCloseRequest(editor);
}

void frmMDI::editorUnloaded(frmNotePad &editor)
{
    const int slot = editor.slot();
    // Closed is what closeEvent checks before asking or unloading a slot's editor.
    gEditorStates[slot].Closed = true;
    // The window goes away after this event; a reuse of the slot makes a new one.
    m_editors[slot - 1] = nullptr;
    // Only the last editor to close switches the frame back to its empty look: no clipboard
    // buttons and the frame's own menus.
    if (gEditorStates.AnyEditorOpen())
        return;
    setEditImagesVisible(false);
    gEditButtonsHidden = true;
    // The frame's own File menu, shown now, lists the recent files.
    RefreshRecentFileMenus(*this);
    updateMenuBar();
}

void frmMDI::updateMenuBar()
{
    QMenuBar *bar = menuBar();
    const frmNotePad *editor = ActiveForm();
    const QList<QMenu *> wanted = editor ? editor->menus() : QList<QMenu *>{mnuFile, mnuOptions, mnuHelp};
    QList<QMenu *> shown;
    for (QAction *action : bar->actions())
        shown << action->menu();
    // The bar is rebuilt only when its menus differ from those wanted, so activating an editor
    // whose menus are already shown changes nothing.
    if (shown == wanted)
        return;
    bar->clear();
    for (QMenu *menu : wanted)
        bar->addMenu(menu);
}

void frmMDI::closeEvent(QCloseEvent *event)
{
    // Every editor is asked in turn; one refusal keeps everything open.
    for (int slot = 1; slot <= gEditorStates.count(); ++slot) {
        // Slots already Closed, or without a live window, are skipped.
        frmNotePad *editor = gEditorStates[slot].Closed ? nullptr : existingEditor(slot);
        if (editor && !editorCloseRequest(*editor)) {
            event->ignore();
            return;
        }
    }
    // Only after every editor has agreed does this second pass unload them.
    for (int slot = 1; slot <= gEditorStates.count(); ++slot) {
        if (frmNotePad *editor = gEditorStates[slot].Closed ? nullptr : existingEditor(slot))
            editor->unload();
    }
    event->accept();
    // unloadFrame ends the program only if no editor is left open after the unloads.
    unloadFrame();
}

void frmMDI::unloadFrame()
{
    // Every other window, hidden tool windows included, ends with the program.
    if (!gEditorStates.AnyEditorOpen())
        ui().endProgram();
}
