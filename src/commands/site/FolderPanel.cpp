/*
 * Builds the Folder dock: a QFileSystemModel rooted at the host's site folder, shown as a
 * name-only tree with a file-name filter box, a show-hidden check box, and file commands attached
 * to the tree as its context menu. SiteIconProvider draws one lettered badge per document language
 * when it is constructed; a badge is used only when the icon theme has none for the file's type.
 * The commands act on the tree's current item. Opening brings an existing editor forward, new
 * entries go into the current folder, a rename carries open editors' paths along, and deletion
 * goes only to the trash. The show-hidden choice is kept in the settings store, and the root
 * follows the frame's siteFolderChanged signal.
 */
#include "commands/site/FolderPanel.h"

#include "commands/files/FileCommands.h"
#include "commands/files/SettingsNotice.h"
#include "core/files/CaptionRule.h"
#include "core/files/DocumentLanguage.h"
#include "core/files/SettingsStore.h"
#include "core/files/SiteFolder.h"
#include "host/Editor.h"
#include "host/Host.h"
#include "ui/UiServices.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMimeDatabase>
#include <QPainter>
#include <QPalette>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const QString kPanelSection = QStringLiteral("Folder Panel");
const QString kShowHiddenKey = QStringLiteral("ShowHidden");

} // namespace

SiteIconProvider::SiteIconProvider()
{
    struct Look
    {
        DocumentLanguage language;
        QChar letter;
        QColor colour;
    };
    // Five languages get a badge. Any other language finds no entry, and m_badges.value gives it
    // an empty QIcon.
    const Look looks[] = {
        {DocumentLanguage::Html, u'H', QColor(0xe4, 0x4d, 0x26)},
        {DocumentLanguage::Xml, u'X', QColor(0x2e, 0x7d, 0x32)},
        {DocumentLanguage::Css, u'C', QColor(0x15, 0x72, 0xb6)},
        {DocumentLanguage::JavaScript, u'J', QColor(0xb5, 0x8f, 0x00)},
        {DocumentLanguage::PlainText, u'T', QColor(0x75, 0x75, 0x75)},
    };
    for (const Look &look : looks) {
        QPixmap picture(32, 32);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(look.colour);
        // A rounded square inset 2 px on each side of the 32 px picture.
        painter.drawRoundedRect(QRectF(2, 2, 28, 28), 6, 6);
        QFont font = painter.font();
        font.setBold(true);
        font.setPixelSize(20);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(picture.rect(), Qt::AlignCenter, QString(look.letter));
        // The painter is ended before the pixmap is turned into an icon, so the drawing is
        // finished.
        painter.end();
        m_badges.insert(int(look.language), QIcon(picture));
    }
}

QIcon SiteIconProvider::icon(const QFileInfo &info) const
{
    // Folders keep the provider's default folder icon.
    if (info.isDir())
        return QFileIconProvider::icon(info);
    // Built once and shared by every call. MatchExtension takes the type from the name alone,
    // without reading the file.
    static const QMimeDatabase types;
    const QMimeType type = types.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    // A theme icon for the type, when there is one, wins over the badge.
    if (const QIcon themed = QIcon::fromTheme(type.iconName()); !themed.isNull())
        return themed;
    // The language is judged from the file name only.
    return m_badges.value(int(languageFor(info.fileName(), QStringView())));
}

SiteFileModel::SiteFileModel(QObject *parent)
    : QFileSystemModel(parent)
{
    // Quick Open's index finds the model by this name and follows its changes.
    setObjectName(QStringLiteral("siteFileModel"));
    // m_icons is a member, so the provider lives as long as the model that uses it.
    setIconProvider(&m_icons);
    // The model itself writes nothing to disk; every change goes through the panel's commands.
    setReadOnly(true);
    // A filtered-out file is hidden, not greyed; folders always show.
    setNameFilterDisables(false);
}

QVariant SiteFileModel::data(const QModelIndex &index, int role) const
{
    // Only the name column of folders is checked. A folder lacking read or search (execute)
    // permission cannot be listed, so it is greyed and its tool tip says so.
    if ((role == Qt::ToolTipRole || role == Qt::ForegroundRole) && index.column() == 0 && isDir(index)) {
        const QFileInfo info = fileInfo(index);
        if (!info.isReadable() || !info.isExecutable()) {
            if (role == Qt::ToolTipRole)
                return QStringLiteral("%1 cannot be read").arg(info.filePath());
            return QPalette().brush(QPalette::Disabled, QPalette::Text);
        }
    }
    // Every other item's name tool tip is its full path.
    if (role == Qt::ToolTipRole && index.column() == 0)
        return filePath(index);
    return QFileSystemModel::data(index, role);
}

FolderPanel::FolderPanel(Host &host, QWidget *parent)
    : QDockWidget(QStringLiteral("Folder"), parent)
    , m_host(host)
    , m_model(new SiteFileModel(this))
{
    setObjectName(QStringLiteral("dockFolder"));
    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(2, 2, 2, 2);

    m_filter = new QLineEdit(body);
    m_filter->setObjectName(QStringLiteral("txtFolderFilter"));
    m_filter->setPlaceholderText(QStringLiteral("Filter file names"));
    m_filter->setClearButtonEnabled(true);
    m_filter->setAccessibleName(QStringLiteral("Filter file names"));
    connect(m_filter, &QLineEdit::textChanged, this, &FolderPanel::setFilter);
    layout->addWidget(m_filter);

    m_hidden = new QCheckBox(QStringLiteral("Show &Hidden Files"), body);
    m_hidden->setObjectName(QStringLiteral("chkShowHidden"));
    // Checked only when the stored value is "1"; an absent key leaves it off.
    m_hidden->setChecked(SettingsStore().ReadSetting(kPanelSection, kShowHiddenKey) == QLatin1String("1"));
    connect(m_hidden, &QCheckBox::toggled, this, &FolderPanel::setShowHidden);
    layout->addWidget(m_hidden);

    m_tree = new QTreeView(body);
    m_tree->setObjectName(QStringLiteral("tvwFolder"));
    m_tree->setAccessibleName(QStringLiteral("Site folder"));
    m_tree->setModel(m_model);
    // The name is what a site is worked by; size, type and date crowd it.
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_tree->hideColumn(column);
    m_tree->header()->hide();
    // The actions that addCommand attaches to the tree make up its context menu.
    m_tree->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(m_tree, &QTreeView::activated, this, &FolderPanel::openCurrent);
    layout->addWidget(m_tree, 1);
    setWidget(body);

    addCommand("mnuFolderNewFile", QStringLiteral("New &File..."), {}, &FolderPanel::newFile);
    addCommand("mnuFolderNewFolder", QStringLiteral("New F&older..."), {}, &FolderPanel::newFolder);
    addCommand("mnuFolderRename", QStringLiteral("&Rename..."), QKeySequence(Qt::Key_F2), &FolderPanel::renameCurrent);
    addCommand("mnuFolderDelete", QStringLiteral("&Delete"), QKeySequence(Qt::Key_Delete),
               &FolderPanel::deleteCurrent);
    addCommand("mnuFolderCopyPath", QStringLiteral("Copy &Path"), {}, &FolderPanel::copyPath);
    addCommand("mnuFolderReveal", QStringLiteral("Reveal &Active Document"), {}, &FolderPanel::revealActive);

    // Filters go in before the root is set, so the model lists the folder with them from the
    // start.
    applyFilters();
    setFolder(host.siteFolder());
    // A string-based connection, matched at run time against the frame's signals.
    connect(host.frameWindow(), SIGNAL(siteFolderChanged(QString)), this, SLOT(setFolder(QString)));
}

QAction *FolderPanel::addCommand(const char *name, const QString &caption, const QKeySequence &key,
                                 void (FolderPanel::*run)())
{
    // Owned by the tree.
    auto *action = new QAction(caption, m_tree);
    action->setObjectName(QLatin1String(name));
    // An empty sequence leaves the command without a key.
    action->setShortcut(key);
    // The keys act in the tree only: Del in the text box stays the editor's.
    action->setShortcutContext(Qt::WidgetShortcut);
    connect(action, &QAction::triggered, this, run);
    m_tree->addAction(action);
    return action;
}

void FolderPanel::setFolder(const QString &folder)
{
    // For example, "/home/me/www" gives "Folder - www".
    setWindowTitle(folder.isEmpty() ? QStringLiteral("Folder") : QStringLiteral("Folder - ") + QDir(folder).dirName());
    if (folder.isEmpty()) {
        // No site folder: the tree goes back to the model's top level.
        m_tree->setRootIndex(QModelIndex());
        return;
    }
    // setRootPath starts the model reading the folder and returns its index, which becomes the
    // tree's root.
    m_tree->setRootIndex(m_model->setRootPath(folder));
}

void FolderPanel::applyFilters()
{
    // QDir::System also lists special files and broken symbolic links. Hidden entries are added
    // only when the box is ticked.
    QDir::Filters filters = QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot | QDir::System;
    if (m_hidden->isChecked())
        filters |= QDir::Hidden;
    m_model->setFilter(filters);
}

void FolderPanel::setFilter(const QString &pattern)
{
    const QString wildcard = filterPattern(pattern);
    // An empty wildcard clears the name filters, so every file shows again.
    m_model->setNameFilters(wildcard.isEmpty() ? QStringList() : QStringList{wildcard});
    // When called from outside, setText emits textChanged, which calls back here; on that second
    // pass the texts are equal and it stops.
    if (m_filter->text() != pattern)
        m_filter->setText(pattern);
}

void FolderPanel::setShowHidden(bool show)
{
    // Keeps the box in step when called from outside; the box's toggled signal also calls here.
    m_hidden->setChecked(show);
    applyFilters();
    SettingsStore store;
    if (!store.WriteSetting(kPanelSection, kShowHiddenKey, show ? QStringLiteral("1") : QStringLiteral("0")))
        TellSettingsNotStored(store);
}

QString FolderPanel::currentPath() const
{
    const QModelIndex index = m_tree->currentIndex();
    return index.isValid() ? m_model->filePath(index) : QString();
}

void FolderPanel::openCurrent(const QModelIndex &index)
{
    // Only files open; folders are ignored.
    if (!index.isValid() || m_model->isDir(index))
        return;
    const QString path = m_model->filePath(index);
    // A file open already comes to the front, as Quick Open brings it; a
    // second editor of it would let one save undo the other's.
    if (Editor *open = fileEditor(m_host, path))
        m_host.activateEditor(open);
    else
        OpenChosenFile(m_host, path);
}

QString FolderPanel::targetFolder() const
{
    const QModelIndex index = m_tree->currentIndex();
    // No current item: the root. A file such as /site/css/a.css gives its folder, /site/css.
    if (!index.isValid())
        return m_model->rootPath();
    return m_model->isDir(index) ? m_model->filePath(index) : m_model->filePath(index.parent());
}

void FolderPanel::newEntry(bool folder)
{
    // Nothing is made while no site folder is open.
    if (m_host.siteFolder().isEmpty())
        return;
    const QString kind = folder ? QStringLiteral("folder") : QStringLiteral("file");
    const QString parent = targetFolder();
    const std::optional<QString> name =
        ui().InputBox(QStringLiteral("Name of the new %1 in %2:").arg(kind, parent),
                      folder ? QStringLiteral("New Folder") : QStringLiteral("New File"), QString());
    // No name means the box was cancelled.
    if (!name)
        return;
    if (const QString refusal = entryNameRefusal(*name); !refusal.isEmpty()) {
        ui().MsgBox(QStringLiteral("No %1 was made: %2").arg(kind, refusal), MsgBoxStyle::Exclamation);
        return;
    }
    const QString path = QDir(parent).filePath(*name);
    // QFileInfo::exists follows links, so a dangling link reads as absent; isSymLink catches it so
    // it is not overwritten.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        ui().MsgBox(QStringLiteral("%1 already exists; no %2 was made.").arg(path, kind), MsgBoxStyle::Exclamation);
        return;
    }
    QString error;
    if (folder) {
        if (!QDir().mkdir(path))
            error = QStringLiteral("the folder could not be created");
    } else {
        QFile file(path);
        // NewOnly fails if the file appeared in the meantime. The new file is empty and is closed
        // when `file` goes out of scope.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            error = file.errorString();
    }
    if (!error.isEmpty()) {
        ui().MsgBox(QStringLiteral("%1 could not be made: %2.").arg(path, error), MsgBoxStyle::Exclamation);
        return;
    }
    // Selects the new entry.
    m_tree->setCurrentIndex(m_model->index(path));
}

void FolderPanel::renameCurrent()
{
    const QString from = currentPath();
    if (from.isEmpty())
        return;
    const QFileInfo info(from);
    const std::optional<QString> name =
        ui().InputBox(QStringLiteral("New name for %1:").arg(from), QStringLiteral("Rename"), info.fileName());
    // Nothing is done on cancel or when the name is unchanged.
    if (!name || *name == info.fileName())
        return;
    if (const QString refusal = entryNameRefusal(*name); !refusal.isEmpty()) {
        ui().MsgBox(QStringLiteral("%1 was not renamed: %2").arg(from, refusal), MsgBoxStyle::Exclamation);
        return;
    }
    const QString to = info.dir().filePath(*name);
    if (QFileInfo::exists(to) || QFileInfo(to).isSymLink()) {
        ui().MsgBox(QStringLiteral("%1 already exists; %2 was not renamed.").arg(to, from), MsgBoxStyle::Exclamation);
        return;
    }
    if (!QDir().rename(from, to)) {
        ui().MsgBox(QStringLiteral("%1 could not be renamed to %2.").arg(from, *name), MsgBoxStyle::Exclamation);
        return;
    }
    // Open documents go along: their next save writes the new name.
    for (Editor *editor : m_host.openEditors()) {
        // Each editor for which movedPath gives a new path is rebound; an empty result leaves the
        // editor alone.
        const QString moved = movedPath(editor->FilePath, from, to);
        if (editor->FilePath.isEmpty() || moved.isEmpty())
            continue;
        editor->FilePath = moved;
        // Untitled captions are kept as they are.
        if (!isUntitledCaption(editor->Caption()))
            editor->setCaption(captionForPath(moved));
        m_host.editorFileBound(*editor);
    }
    m_tree->setCurrentIndex(m_model->index(to));
}

void FolderPanel::deleteCurrent()
{
    const QString path = currentPath();
    if (path.isEmpty())
        return;
    // Asks for Yes or No, with a question icon and the title "Delete".
    if (ui().MsgBox(QStringLiteral("Move %1 to the trash?").arg(path), MsgBoxStyle::YesNo + MsgBoxStyle::Question,
                    QStringLiteral("Delete"))
        != MsgBoxResult::Yes)
        return;
    // Only ever to the trash: where there is none, nothing is deleted.
    if (const QString error = moveToTrash(path); !error.isEmpty())
        ui().MsgBox(QStringLiteral("%1 could not be moved to the trash (%2); nothing was deleted.").arg(path, error),
                    MsgBoxStyle::Exclamation);
}

void FolderPanel::copyPath()
{
    const QString path = currentPath();
    // With no current item, the root's path is copied.
    ui().setClipboardText(path.isEmpty() ? m_model->rootPath() : path);
}

void FolderPanel::revealActive()
{
    const Editor *editor = m_host.ActiveForm();
    const QString root = m_host.siteFolder();
    if (!editor || editor->FilePath.isEmpty() || root.isEmpty()
        || movedPath(QFileInfo(editor->FilePath).absoluteFilePath(), root, root).isEmpty()) {
        ui().MsgBox(QStringLiteral("The active document is no file of the open folder."), MsgBoxStyle::Information);
        return;
    }
    // Made absolute so that a relative FilePath still finds the model's index.
    const QModelIndex index = m_model->index(QFileInfo(editor->FilePath).absoluteFilePath());
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index);
    m_tree->setFocus();
}

FolderPanel &showFolderPanel(Host &host)
{
    QWidget *frame = host.frameWindow();
    // Unlike problemsDock, this search reaches below the frame's direct children.
    auto *panel = frame->findChild<FolderPanel *>(QStringLiteral("dockFolder"));
    if (!panel) {
        panel = new FolderPanel(host, frame);
        // Beside the documents, as file trees usually stand.
        if (auto *window = qobject_cast<QMainWindow *>(frame))
            window->addDockWidget(Qt::LeftDockWidgetArea, panel);
    }
    host.showDock(*panel);
    return *panel;
}
