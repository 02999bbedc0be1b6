#include "frame/frmMDI.h"

#include "commands/files/FileCommands.h"
#include "commands/files/RecentFileMenus.h"
#include "commands/lsp/LanguageServers.h"
#include "commands/site/SiteCommands.h"
#include "commands/windows/WindowCommandSet.h"
#include "core/files/CaptionRule.h"
#include "core/files/DocumentLanguage.h"
#include "core/files/SessionRestore.h"
#include "frame/frmNotePad.h"
#include "frame/ImageButton.h"
#include "frame/MenuBuilder.h"
#include "frame/OutsideChanges.h"
#include "frame/RecoveryKeeper.h"
#include "frame/SessionKeeper.h"
#include "frame/StatusFieldMenu.h"
#include "host/CommandHelpers.h"
#include "textbox/TextBox.h"
#include "ui/DesignFont.h"
#include "ui/Twips.h"

#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kFrameCaption =
    QStringLiteral("Tarnwick Quillet - by the Quillet developers at Tarnwick Software");

// Long enough to be read after a glance away from the text.
constexpr int kStatusMessageMs = 15000;

} // namespace

frmMDI::frmMDI(QList<CommandSet> commandSets)
    : m_commandSets(std::move(commandSets))
{
    setObjectName(QStringLiteral("frmMDI"));
    setWindowTitle(kFrameCaption);
    setWindowIcon(QIcon(QStringLiteral(":/quillet.png")));
    m_fileDialog.Filter = QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
    m_fileDialog.DefaultExt = QStringLiteral("TXT");

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    createToolbar();
    layout->addWidget(m_toolbar);
    m_area = new QMdiArea(central);
    m_area->setObjectName(QStringLiteral("mdiArea"));
    m_area->setBackground(palette().brush(QPalette::Dark));
    layout->addWidget(m_area, 1);
    setCentralWidget(central);
    connect(m_area, &QMdiArea::subWindowActivated, this, &frmMDI::editorActivated);

    m_recovery = new RecoveryKeeper(this);
    m_outsideChanges = new OutsideChanges(*this, this);
    m_session = std::make_unique<SessionKeeper>(*this, defaultSessionPath(), KeptUntitled::defaultFolder());
    acceptFolderDrops(*this);
    m_menus = buildMenus(*this, m_commandSets, *this, InFrame);
    updateMenuBar();
    createStatusBar();
    startLanguageServers(*this);

    resize(twipsToPixels(11880, this),
           twipsToPixels(7305, this) + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
    move(twipsToPixels(915, this), twipsToPixels(2205, this));
}

frmMDI::~frmMDI()
{
    // Tearing down the area activates and deactivates editors; the menu bar
    // must not follow them once this frame is half gone.
    disconnect(m_area, nullptr, this, nullptr);
    // Tool windows hand their state back when they go (the settings dialog
    // resets the conversion options), so they go while that state is here.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() && !qobject_cast<QMenu *>(child))
            delete child;
    }
}

void frmMDI::createToolbar()
{
    m_toolbar = new QWidget(this);
    m_toolbar->setObjectName(QStringLiteral("picToolbar"));
    m_toolbar->setFont(designFont(true));
    m_toolbar->setFixedHeight(twipsToPixels(405, this));

    for (const CommandSet &set : m_commandSets) {
        for (const ToolbarCommand &command : set.toolbar) {
            const QString name = QLatin1String(command.objectName);
            const QString caption = QString::fromUtf8(command.caption);
            QWidget *control;
            if (command.picture) {
                // The picture twins only hold the two looks and are never shown.
                const QString picture = QStringLiteral(":/toolbar/") + QLatin1String(command.picture);
                auto *up = new QLabel(m_toolbar);
                up->setObjectName(name + QStringLiteral("Up"));
                up->setPixmap(QPixmap(picture + QStringLiteral("Up.bmp")));
                up->hide();
                auto *down = new QLabel(m_toolbar);
                down->setObjectName(name + QStringLiteral("Dn"));
                down->setPixmap(QPixmap(picture + QStringLiteral("Dn.bmp")));
                down->hide();
                auto *image = new ImageButton(name, caption, up, down, m_toolbar);
                connect(image, &ImageButton::clicked, this, [this, run = command.run] { run(*this); });
                control = image;
            } else {
                auto *button = new QPushButton(caption, m_toolbar);
                button->setObjectName(name);
                // The keyboard stays with the document after a click.
                button->setFocusPolicy(Qt::NoFocus);
                connect(button, &QPushButton::clicked, this, [this, run = command.run] { run(*this); });
                control = button;
            }
            const QRect &place = command.twips;
            control->setGeometry(twipsRect(place.x(), place.y(), place.width(), place.height(), this));
        }
    }
    for (const char *name : {"imgCutButton", "imgCopyButton", "imgPasteButton"})
        m_editImages << m_toolbar->findChild<ImageButton *>(QLatin1String(name));

    m_bytes = new QLabel(QStringLiteral("Bytes:"), m_toolbar);
    m_bytes->setObjectName(QStringLiteral("frmBytes"));
    m_bytes->setGeometry(twipsRect(5880, 120, 5175, 255, this));
}

void frmMDI::createStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setSizeGripEnabled(true);
    QList<StatusField> fields;
    for (const CommandSet &set : m_commandSets)
        fields += set.statusFields;
    std::stable_sort(fields.begin(), fields.end(),
                     [](const StatusField &a, const StatusField &b) { return a.position < b.position; });
    for (const StatusField &field : std::as_const(fields)) {
        auto *label = new QLabel(bar);
        label->setObjectName(QLatin1String(field.objectName));
        label->setTextFormat(Qt::PlainText);
        bar->addPermanentWidget(label);
        if (field.menu)
            new StatusFieldMenu(*this, label, field.menu, [this] { scheduleStatusUpdate(); });
        m_statusFields.append({field, label});
    }
    updateStatus();
}

void frmMDI::scheduleStatusUpdate()
{
    if (m_statusPending)
        return;
    m_statusPending = true;
    QMetaObject::invokeMethod(this, &frmMDI::updateStatus, Qt::QueuedConnection);
}

void frmMDI::updateStatus()
{
    m_statusPending = false;
    frmNotePad *editor = ActiveForm();
    for (const auto &[field, label] : std::as_const(m_statusFields)) {
        const QString text = editor ? QStringLiteral("%1: %2").arg(QLatin1String(field.label), field.value(*this, *editor))
                                    : QString();
        // An unchanged field is left alone: a new accessible name is an
        // event for every screen reader listening.
        if (label->text() == text && !text.isEmpty())
            continue;
        label->setText(text);
        label->setAccessibleName(editor ? text : QLatin1String(field.label));
    }
}

void frmMDI::editorCaretMoved(Editor &)
{
    scheduleStatusUpdate();
}

void frmMDI::setSiteFolder(const QString &folder)
{
    if (folder == m_siteFolder)
        return;
    m_siteFolder = folder;
    emit siteFolderChanged(folder);
}

QString frmMDI::temporaryFolder()
{
    if (!m_temporaryFolder)
        m_temporaryFolder = std::make_unique<QTemporaryDir>();
    return m_temporaryFolder->path();
}

void frmMDI::load()
{
    show();
    // The current folder stays where the program was started: once
    // installed, the program's own folder is not writable.
    m_editorStates = EditorTable();
    m_editors.clear();
    gEditors(1)->Tag = QStringLiteral("1");
    m_usage.activated(1);
    m_editorStates[1].Modified = false;
    RefreshRecentFileMenus(*this);
    applyWindowOptions(*this);
    m_find.gSearchDirection = 1;
    recoverAbandoned();
}

void frmMDI::restoreSession()
{
    m_session->restore();
}

void frmMDI::recoverAbandoned()
{
    const QList<RecoveryDocument> documents = m_recovery->abandoned();
    if (!documents.isEmpty()
        && ui().MsgBox(QStringLiteral("Tarnwick Quillet did not close normally. Recover %1 unsaved document(s)?")
                           .arg(documents.size()),
                       MsgBoxStyle::YesNo + MsgBoxStyle::Question)
               == MsgBoxResult::Yes) {
        for (const RecoveryDocument &document : documents) {
            frmNotePad *editor = openDocumentEditor(document.caption);
            if (!editor)
                break;
            editor->FilePath = document.path;
            editor->Encoding = document.encoding;
            if (!document.path.isEmpty()) {
                editor->DiskStamp = fileStampOf(document.path);
                editor->Text1->setLanguage(languageFor(document.path, document.text.left(5)));
            }
            // The text as recovered differs from the file: modified, and kept anew.
            editor->Text1->loadText(document.text);
            setModified(*editor, true);
            m_recovery->changed(*editor);
        }
        m_outsideChanges->watch(openEditors());
    }
    m_recovery->discardAbandoned();
}

frmNotePad *frmMDI::existingEditor(int slot) const
{
    if (slot < 1 || slot > m_editors.size())
        return nullptr;
    return m_editors[slot - 1];
}

QList<Editor *> frmMDI::openEditors() const
{
    QList<Editor *> editors;
    for (QMdiSubWindow *window : m_area->subWindowList()) {
        auto *editor = qobject_cast<frmNotePad *>(window->widget());
        if (editor && m_editors.contains(editor))
            editors << editor;
    }
    return editors;
}

frmNotePad *frmMDI::gEditors(int slot)
{
    if (m_editors.size() < slot)
        m_editors.resize(slot);
    QPointer<frmNotePad> &element = m_editors[slot - 1];
    if (!element) {
        // A child of the frame is shown as soon as it is created.
        element = new frmNotePad(*this, m_commandSets);
        QMdiSubWindow *window = m_area->addSubWindow(element);
        window->setWindowIcon(windowIcon());
        // New editors open at three quarters of the area, each a step below
        // and right of the one before, as cascaded windows are.
        const QSize area = m_area->viewport()->size();
        window->resize(std::max(area.width() * 3 / 4, 240), std::max(area.height() * 3 / 4, 160));
        const int step = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
        const int count = int(m_area->subWindowList().size()) - 1;
        const int room = std::max(1, std::min(area.width() - window->width(), area.height() - window->height()) / step);
        window->move((count % room) * step, (count % room) * step);
        window->show();
        m_area->setActiveSubWindow(window);
        connect(element, &QWidget::windowTitleChanged, this,
                [this, editor = element.data()] { showTabCaption(*editor); });
    }
    return element;
}

int frmMDI::allocateEditorSlot()
{
    const int slot = m_editorStates.AllocateEditorSlot();
    if (slot == 0) {
        ui().MsgBox(QStringLiteral("Quillet cannot open another editor window: all %1 windows are "
                                   "in use. Close one and try again.")
                        .arg(EditorTable::MaxSlots),
                    MsgBoxStyle::Exclamation);
    }
    return slot;
}

frmNotePad *frmMDI::openDocumentEditor(const QString &caption)
{
    const int slot = allocateEditorSlot();
    if (slot == 0)
        return nullptr;
    frmNotePad *editor = gEditors(slot);
    editor->Tag = QString::number(slot);
    editor->setCaption(caption.isEmpty() ? QStringLiteral("Untitled:%1").arg(slot) : caption);
    activateEditor(editor);
    return editor;
}

frmNotePad *frmMDI::OpenNewEditor(const QString &caption)
{
    frmNotePad *editor = openDocumentEditor(caption);
    if (editor)
        setEditImagesVisible(true);
    return editor;
}

frmNotePad *frmMDI::ActiveForm() const
{
    // currentSubWindow, not activeSubWindow: a modeless tool window may have
    // the focus while the frame's active editor stays the one to act on.
    QMdiSubWindow *window = m_area->currentSubWindow();
    if (!window)
        return nullptr;
    // A window whose editor has unloaded may linger until the event loop deletes it.
    auto *editor = qobject_cast<frmNotePad *>(window->widget());
    return m_editors.contains(editor) ? editor : nullptr;
}

void frmMDI::activateEditor(Editor *editor)
{
    if (QMdiSubWindow *window = windowOf(*editor).subWindow()) {
        window->show();
        m_area->setActiveSubWindow(window);
    }
    // A new editor's window was active before its slot was known.
    m_usage.activated(editor->slot());
    editor->Text1->setFocus();
    updateMenuBar();
}

bool frmMDI::isModified(const Editor &editor) const
{
    const int slot = editor.slot();
    return slot >= 1 && slot <= m_editorStates.count() && m_editorStates[slot].Modified;
}

void frmMDI::setModified(Editor &editor, bool modified)
{
    const int slot = editor.slot();
    if (slot >= 1 && slot <= m_editorStates.count())
        m_editorStates[slot].Modified = modified;
    // A saved or reloaded text needs no recovery copy.
    if (!modified)
        m_recovery->forget(windowOf(editor));
    scheduleStatusUpdate();
}

bool frmMDI::isTabbedView() const
{
    return m_area->viewMode() == QMdiArea::TabbedView;
}

void frmMDI::setTabbedView(bool tabbed)
{
    m_area->setViewMode(tabbed ? QMdiArea::TabbedView : QMdiArea::SubWindowView);
    m_area->setTabsClosable(true);
    m_area->setTabsMovable(true);
    for (Editor *editor : openEditors())
        showTabCaption(windowOf(*editor));
}

void frmMDI::showTabCaption(frmNotePad &editor)
{
    QMdiSubWindow *window = editor.subWindow();
    if (!window)
        return;
    // The sub-window's title is the tab's text; once set apart from the
    // editor's own it no longer follows it, so the window mode sets it back.
    if (!isTabbedView()) {
        window->setWindowTitle(editor.Caption());
        return;
    }
    window->setWindowTitle(tabCaption(editor.Caption(), editor.FilePath));
    // The tabs stand in the order of the sub-windows' list, moves included.
    const qsizetype index = m_area->subWindowList(QMdiArea::CreationOrder).indexOf(window);
    if (auto *tabs = m_area->findChild<QTabBar *>(); tabs && index >= 0)
        tabs->setTabToolTip(int(index), tabToolTip(editor.Caption(), editor.FilePath));
}

void frmMDI::Arrange(int mode)
{
    if (isTabbedView())
        return;
    switch (mode) {
    case ArrangeMode::Cascade:
        m_area->cascadeSubWindows();
        break;
    case ArrangeMode::Tile:
        m_area->tileSubWindows();
        break;
    case ArrangeMode::ArrangeIcons: {
        // Lines up minimised editors along the bottom edge, left to right.
        int x = 0;
        const QList<QMdiSubWindow *> windows = m_area->subWindowList(QMdiArea::CreationOrder);
        for (QMdiSubWindow *window : windows) {
            if (!window->isMinimized())
                continue;
            const QSize size = window->size();
            window->move(x, m_area->viewport()->height() - size.height());
            x += size.width();
        }
        break;
    }
    default:
        break;
    }
}

bool frmMDI::isToolbarVisible() const
{
    return !m_toolbar->isHidden();
}

void frmMDI::setToolbarVisible(bool visible)
{
    // The frame's own item follows, whichever window's item was chosen.
    for (QAction *item : menuItems(*this, QStringLiteral("mnuOptionsToolbar")))
        item->setChecked(visible);
    m_toolbar->setVisible(visible);
}

void frmMDI::setBytesLabel(const QString &text)
{
    m_bytes->setText(text);
}

void frmMDI::showStatusMessage(const QString &text)
{
    statusBar()->showMessage(text, kStatusMessageMs);
    // Shown at once: it may tell of a load or save that blocks the loop.
    statusBar()->repaint();
}

void frmMDI::showDock(QDockWidget &dock, Qt::DockWidgetArea area)
{
    if (dockWidgetArea(&dock) == Qt::NoDockWidgetArea)
        addDockWidget(area, &dock);
    dock.show();
    dock.raise();
}

void frmMDI::setEditImagesVisible(bool visible)
{
    for (ImageButton *image : std::as_const(m_editImages))
        image->setVisible(visible);
}

void frmMDI::showHiddenEditImages()
{
    if (m_editButtonsHidden) {
        setEditImagesVisible(true);
        m_editButtonsHidden = false;
    }
}

void frmMDI::editorTextChanged(Editor &editor)
{
    setModified(editor, true);
    m_recovery->changed(windowOf(editor));
    emit documentChanged(editor.slot());
}

void frmMDI::editorUnloaded(Editor &editor)
{
    const int slot = editor.slot();
    m_editorStates[slot].Closed = true;
    m_usage.closed(slot);
    m_recovery->forget(windowOf(editor));
    emit documentClosed(slot);
    // The window goes away after this event; a reuse of the slot makes a new one.
    m_editors[slot - 1] = nullptr;
    m_outsideChanges->watch(openEditors());
    if (m_editorStates.AnyEditorOpen())
        return;
    setEditImagesVisible(false);
    m_editButtonsHidden = true;
    // The frame's own File menu, shown now, lists the recent files.
    RefreshRecentFileMenus(*this);
    updateMenuBar();
    scheduleStatusUpdate();
}

QString frmMDI::frameCaption() const
{
    return kFrameCaption;
}

void frmMDI::editorActivated()
{
    updateMenuBar();
    scheduleStatusUpdate();
    if (frmNotePad *editor = ActiveForm()) {
        if (editor->slot() > 0)
            m_usage.activated(editor->slot());
        m_outsideChanges->check(*editor);
    }
    emit activeEditorChanged();
}

void frmMDI::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Back from another program: the active editor's file may have changed.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        if (frmNotePad *editor = ActiveForm())
            m_outsideChanges->check(*editor);
    }
}

void frmMDI::editorFileBound(Editor &editor)
{
    // The caption changed before the path it was made from.
    showTabCaption(windowOf(editor));
    m_outsideChanges->watch(openEditors());
    emit documentBound(editor.slot());
}

void frmMDI::updateMenuBar()
{
    QMenuBar *bar = menuBar();
    const frmNotePad *editor = ActiveForm();
    const QList<QMenu *> wanted = editor ? editor->menus() : m_menus;
    QList<QMenu *> shown;
    for (QAction *action : bar->actions())
        shown << action->menu();
    if (shown == wanted)
        return;
    bar->clear();
    for (QMenu *menu : wanted)
        bar->addMenu(menu);
}

void frmMDI::closeEvent(QCloseEvent *event)
{
    // Every editor is asked in turn, but for never-saved texts the user
    // keeps; one refusal keeps everything open.
    const QList<frmNotePad *> kept = m_session->untitledToKeep();
    for (int slot = 1; slot <= m_editorStates.count(); ++slot) {
        frmNotePad *editor = m_editorStates[slot].Closed ? nullptr : existingEditor(slot);
        if (editor && !kept.contains(editor) && !EditorCloseRequest(*this, *editor)) {
            event->ignore();
            return;
        }
    }
    if (!m_session->keepUntitled(kept)) {
        event->ignore();
        return;
    }
    m_session->save();
    for (int slot = 1; slot <= m_editorStates.count(); ++slot) {
        if (frmNotePad *editor = m_editorStates[slot].Closed ? nullptr : existingEditor(slot))
            editor->unload();
    }
    event->accept();
    // Every other window, hidden tool windows included, ends with the program.
    if (!m_editorStates.AnyEditorOpen())
        ui().endProgram();
}
